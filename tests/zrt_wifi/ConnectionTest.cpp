/*
 * Drives the ZRT_WIFI main window against a simulated device and checks what connecting, losing,
 * keeping alive and restarting the link do to the window. A test first sets up the device, its
 * faults and the ini values, then builds the window, since the window and the handshake act on
 * them from there on. Dialogs are answered from a Prompts queue in the order they are expected.
 * Results are read back from the window (caption, status line, height, flags) and from the headers
 * the device recorded. A drop noticed through an event is waited for before it is judged.
 */
#include <QEvent>
#include <QPushButton>
#include <QTcpServer>
#include <functional>

#include "device/ZrtLink.h"
#include "platform/Delay.h"
#include "platform/Lamp.h"
#include "platform/LinkBusy.h"
#include "tests/zrt_wifi/MainWindowFixture.h"
#include "tests/zrt_wifi/TraceListener.h"

using testsupport::hex;
using testsupport::toHex;
using zrttest::kServiceEdition;
using zrttest::kTestCode;

namespace
{

// The request headers are compared whole, as hex text, with what the device recorded, so a change
// in a single byte of a command fails the test.
const QByteArray kIdentificationRequest = hex("0B 01 00 00 02 00 00 6E 0D 0A");
const QByteArray kKeepAlive = hex("0B AA 00 00 00 00 00 16 0D 0A");
const QByteArray kRestart = hex("0B 05 01 00 00 00 00 5C 0D 0A");
// The offer to connect carries the address, so this text holds only while the window points at
// 127.0.0.1.
const QString kNotConnected = QStringLiteral("ПОДКЛЮЧИТЬСЯ К 127.0.0.1");
const QString kConnected = QStringLiteral("ОТКЛЮЧИТЬСЯ");
const QString kIncompatible = QStringLiteral("ПРОГРАММА НЕ СОВМЕСТИМА С ДАННОЙ ВЕРСИЕЙ ПРОШИВКИ ПРИБОРА!!!");

// One device answer and the window state it must lead to. ready and compatible are separate
// results: a device can be identified (ready) and still be refused (not compatible), while an
// unreadable answer gives neither.
struct HandshakeCase {
    const char* name;
    QByteArray model;
    QByteArray version;
    bool badCrc;
    bool ready;
    bool compatible;
    int height;
    const char* status;
    const char* firmware;
};

// GoogleTest finds this overload by its signature and prints the row's name in failure messages
// instead of a dump of the struct's bytes.
void PrintTo(const HandshakeCase& c, std::ostream* os)
{
    *os << c.name;
}

class Handshake : public zrttest::MainWindowFixture, public ::testing::WithParamInterface<HandshakeCase>
{
};

// Connects once per row. The link and the caption come out the same in each row; only readiness,
// compatibility, height and status texts depend on the answer.
TEST_P(Handshake, IdentifiesTheDeviceAndDecidesCompatibility)
{
    const HandshakeCase& c = GetParam();
    device.setModelText(c.model);
    device.setVersionBytes(c.version);
    if (c.badCrc)
        device.addFault(sim::FaultRule::On(sim::Fault::BadCrc, device::kOpRead));
    // With a name stored beforehand the window skips the name prompt, which leaves just the code
    // prompt to answer.
    ini().WriteString(QStringLiteral("Main"), QStringLiteral("NName"), QStringLiteral("Иванов И.И."));
    zrt::MainWindow& f = makeForm();
    {
        testsupport::Prompts prompts;
        // The message belongs to a device that was identified and then refused. The BadCrc row is
        // not compatible either, but it is not ready, so no message is expected there.
        if (c.ready && !c.compatible)
            prompts.expectMessage(kIncompatible);
        answerCodePrompt(prompts);
        f.connectOrDisconnect();
    }

    // Must stop the test here: front() on an empty list is undefined.
    ASSERT_FALSE(headers().isEmpty());
    EXPECT_EQ(toHex(headers().front()), toHex(kIdentificationRequest));
    EXPECT_TRUE(f.tcpClient->Connected()) << "the link stays open in every case";
    EXPECT_EQ(f.connectButton->text(), kConnected);
    EXPECT_EQ(f.deviceReady(), c.ready);
    EXPECT_EQ(f.compatible(), c.compatible);
    EXPECT_EQ(f.Height(), c.height);
    EXPECT_EQ(f.StatusText(0), QString::fromUtf8(c.status));
    EXPECT_EQ(f.StatusText(1), QString::fromUtf8(c.firmware));
    // Checked for the BadCrc row as well: the model bytes are expected in the status block
    // although the device did not become ready. leftJustified pads a shorter model with zeros and
    // cuts a longer one to 8 bytes.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(f.deviceStatus().bytes().data()), 8),
              c.model.leftJustified(8, '\0', true));
}

// The first version byte decides together with the model: 1, 2 and 3 have bit 0 or bit 1 set and
// pass, 4 (binary 100) has neither and fails. Version bytes are shown signed, so FF appears as -1
// in "2.-1.10.0". The BadCrc row uses a good model and version, so that only the checksum can be
// the cause of its result. The last argument turns the row names into test names, which must
// therefore be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    ZrtMain, Handshake,
    ::testing::Values(
        HandshakeCase{"Bit0", "ZRT4-750", hex("01 02 0A 00"), false, true, true, zrt::kHeightExpanded,
                      "Статус: ПОДКЛЮЧЕНО", "Версия прошивки прибора: ZRT4-750 (1.2.10.0)"},
        HandshakeCase{"Bit1", "ZRT4-750", hex("02 FF 0A 00"), false, true, true, zrt::kHeightExpanded,
                      "Статус: ПОДКЛЮЧЕНО", "Версия прошивки прибора: ZRT4-750 (2.-1.10.0)"},
        HandshakeCase{"BothBits", "ZRT4-750", hex("03 00 00 00"), false, true, true, zrt::kHeightExpanded,
                      "Статус: ПОДКЛЮЧЕНО", "Версия прошивки прибора: ZRT4-750 (3.0.0.0)"},
        HandshakeCase{"Byte8Is4", "ZRT4-750", hex("04 01 00 00"), false, true, false, zrt::kHeightCollapsed,
                      "Статус: НЕСОВМЕСТИМОСТЬ", "Версия прошивки прибора: ZRT4-750 (4.1.0.0)"},
        HandshakeCase{"WrongModel", "ZRT4-751", hex("01 00 00 00"), false, true, false, zrt::kHeightCollapsed,
                      "Статус: НЕСОВМЕСТИМОСТЬ", "Версия прошивки прибора: ZRT4-751 (1.0.0.0)"},
        HandshakeCase{"BadCrc", "ZRT4-750", hex("01 00 00 00"), true, false, false, zrt::kHeightCollapsed,
                      "Статус: ПОДКЛЮЧЕНО", ""}),
    [](const ::testing::TestParamInfo<HandshakeCase>& c) { return std::string(c.param.name); });

using ConnectionTest = zrttest::MainWindowFixture;

// The device accepts the connection but does not answer the identification read. The expectations
// follow without a wait, so connectOrDisconnect() has to give up on the reply before it returns.
TEST_F(ConnectionTest, LostIdentificationReplyLeavesTheLinkCollapsedAndNotReady)
{
    device.addFault(sim::FaultRule::On(sim::Fault::Silence, device::kOpRead));
    ini().WriteString(QStringLiteral("Main"), QStringLiteral("NName"), QStringLiteral("Иванов И.И."));
    zrt::MainWindow& f = makeForm();
    testsupport::Prompts prompts;
    answerCodePrompt(prompts);
    f.connectOrDisconnect();
    EXPECT_TRUE(f.tcpClient->Connected());
    EXPECT_FALSE(f.deviceReady());
    EXPECT_EQ(f.Height(), zrt::kHeightCollapsed);
    EXPECT_EQ(f.connectButton->text(), kConnected);
}

TEST_F(ConnectionTest, LinkDroppedRightAfterTheIdentificationLeavesNothingReady)
{
    // The whole identification reply, then the device closes the link.
    sim::FaultRule rule = sim::FaultRule::On(sim::Fault::DropMidFrame, device::kOpRead);
    rule.param = device::kIdentificationSize + 1;
    device.addFault(rule);
    // A privileged adjuster: no prompt whichever way the drop is noticed.
    ini().WriteString(QStringLiteral("Access"), QStringLiteral("PrivilegedAdjusters"),
                      QStringLiteral("Иванов"));
    // The privileged entry needs only to be part of this name: "Иванов" is found in "Иванов И.И.".
    ini().WriteString(QStringLiteral("Main"), QStringLiteral("NName"), QStringLiteral("Иванов И.И."));
    zrt::MainWindow& f = makeForm();
    testsupport::Prompts prompts;
    f.connectOrDisconnect();
    // The socket state and the caption may change at different moments, so both are waited for.
    // The expectations below repeat them to show which one failed to arrive.
    testsupport::WaitUntil([&] { return !f.tcpClient->Connected() && f.connectButton->text() != kConnected; });

    EXPECT_FALSE(f.tcpClient->Connected());
    EXPECT_EQ(f.connectButton->text(), kNotConnected);
    EXPECT_FALSE(f.deviceReady());
    EXPECT_EQ(f.Height(), zrt::kHeightCollapsed);
}

TEST_F(ConnectionTest, CancelledNameStillAsksForTheCodeWithPasswordEcho)
{
    if (kServiceEdition)
        GTEST_SKIP() << "no code is asked for in the service edition";
    zrt::MainWindow& f = makeForm();
    testsupport::Prompts prompts;
    // The queue is used in order: the name prompt is cancelled, then the code prompt gets its
    // answer. A cancelled name does not end the connection; it only leaves the caption without a
    // name.
    prompts.cancelInput().answerInput(kTestCode);
    f.connectOrDisconnect();

    // An assertion rather than an expectation, because the records are indexed right after it.
    ASSERT_EQ(prompts.records().size(), 2);
    EXPECT_EQ(prompts.records()[0].title, QStringLiteral("Введите ФИО наладчика"));
    EXPECT_EQ(prompts.records()[1].title, QStringLiteral("Введите код доступа"));
    EXPECT_TRUE(prompts.records()[1].passwordEcho);
    EXPECT_TRUE(f.AccessGranted());
    EXPECT_EQ(f.connectButton->text(), kConnected);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Наладчик: "));
}

TEST_F(ConnectionTest, EnteredNameGoesIntoTheOptionsAndTheCaption)
{
    zrt::MainWindow& f = makeForm();
    testsupport::Prompts prompts;
    // The blanks at both ends are there to show that the name is trimmed before it reaches the
    // options and the caption.
    prompts.answerInput(QStringLiteral("  Петров П.П. "));
    answerCodePrompt(prompts);
    f.connectOrDisconnect();
    EXPECT_EQ(f.adjusterName(), QStringLiteral("Петров П.П."));
    EXPECT_EQ(f.adjusterEdit->text().trimmed(), QStringLiteral("Петров П.П."));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Наладчик: Петров П.П."));
}

// Goes through three connections with one window: a wrong code, the right code, then a reconnect
// that must ask nothing, because the granted access outlives the disconnect.
TEST_F(ConnectionTest, WrongCodeDisconnectsAndTheRightOneIsNotAskedForAgain)
{
    if (kServiceEdition)
        GTEST_SKIP() << "no code is asked for in the service edition";
    zrt::MainWindow& f = makeForm();
    {
        testsupport::Prompts prompts;
        prompts.answerInput(QStringLiteral("Иванов И.И."))
            .answerInput(QStringLiteral("not-the-code"))
            .expectMessage(QStringLiteral("Введите правильный код доступа!"));
        f.connectOrDisconnect();
    }
    EXPECT_FALSE(f.tcpClient->Connected());
    EXPECT_FALSE(f.deviceReady());
    EXPECT_EQ(f.connectButton->text(), kNotConnected);
    EXPECT_EQ(f.Height(), zrt::kHeightCollapsed);
    // The rejected entry must not turn up in the texts on screen.
    EXPECT_FALSE(f.windowTitle().contains(QStringLiteral("not-the-code")));
    EXPECT_FALSE(f.StatusText(0).contains(QStringLiteral("not-the-code")));

    {
        testsupport::Prompts prompts; // the name is known now: only the code is asked for
        prompts.answerInput(kTestCode);
        f.connectOrDisconnect();
        ASSERT_EQ(prompts.records().size(), 1);
        EXPECT_EQ(prompts.records()[0].title, QStringLiteral("Введите код доступа"));
    }
    EXPECT_EQ(f.connectButton->text(), kConnected);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Наладчик: Иванов И.И."));

    f.connectOrDisconnect(); // disconnect
    EXPECT_EQ(f.connectButton->text(), kNotConnected);
    EXPECT_FALSE(f.tcpClient->Connected());
    {
        testsupport::Prompts prompts; // fails the test on any dialog
        f.connectOrDisconnect();
    }
    EXPECT_EQ(f.connectButton->text(), kConnected);
    EXPECT_TRUE(f.deviceReady());
    // The link is opened before the code is asked for, so the rejected attempt counts too: wrong
    // code, right code, reconnect.
    EXPECT_EQ(device.connectionCount(), 3);
}

TEST_F(ConnectionTest, CancelledCodeDisconnectsWithoutAMessage)
{
    if (kServiceEdition)
        GTEST_SKIP() << "no code is asked for in the service edition";
    ini().WriteString(QStringLiteral("Main"), QStringLiteral("NName"), QStringLiteral("Иванов И.И."));
    zrt::MainWindow& f = makeForm();
    testsupport::Prompts prompts;
    // No message is queued: unlike a wrong code, a cancelled prompt has to end the connection
    // silently.
    prompts.cancelInput();
    f.connectOrDisconnect();
    EXPECT_FALSE(f.tcpClient->Connected());
    EXPECT_EQ(f.connectButton->text(), kNotConnected);
}

TEST_F(ConnectionTest, WithoutAConfiguredCodeNoEntryIsAccepted)
{
    // Has to happen before makeForm(), so that the window starts with no code to compare an entry
    // with.
    QFile::remove(platform::AppPaths::DefaultsIniPath());
    // Even a privileged adjuster: there is no code to preset.
    ini().WriteString(QStringLiteral("Access"), QStringLiteral("PrivilegedAdjusters"),
                      QStringLiteral("Иванов"));
    ini().WriteString(QStringLiteral("Main"), QStringLiteral("NName"), QStringLiteral("Иванов И.И."));
    zrt::MainWindow& f = makeForm();
    EXPECT_FALSE(f.AccessGranted());
    testsupport::Prompts prompts;
    // Both attempts below draw on this one queue: the first connect receives the empty entry, the
    // second the code that works in the other tests. One message is expected over the two. An
    // empty entry must not count as a match for a code that is not configured.
    prompts.answerInput(QString()).answerInput(kTestCode).expectMessage(
        QStringLiteral("Введите правильный код доступа!"));
    f.connectOrDisconnect();
    EXPECT_FALSE(f.tcpClient->Connected());
    f.connectOrDisconnect();
    EXPECT_FALSE(f.tcpClient->Connected());
    EXPECT_FALSE(f.AccessGranted());
    EXPECT_EQ(f.connectButton->text(), kNotConnected);
}

TEST_F(ConnectionTest, PrivilegedAdjusterStartsWithTheCodeEntered)
{
    struct Case {
        const char* names;
        const char* adjuster;
        bool preset;
    };
    // The list is split at the semicolons and an entry matches when the name contains it: "Петров"
    // is part of "Петров П.П." but not of "петров п.п.". Blank entries have to be skipped, since
    // an empty string is contained in any name.
    const Case cases[] = {
        {"Сидоров; ;Петров", "Петров П.П.", true},
        {"Сидоров; ;Петров", "петров п.п.", false}, // case-sensitive
        {" ; ;", "Иванов И.И.", false},             // empty entries match nobody
        {"", "Иванов И.И.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        ini().WriteString(QStringLiteral("Access"), QStringLiteral("PrivilegedAdjusters"),
                          QString::fromUtf8(c.names));
        ini().WriteString(QStringLiteral("Main"), QStringLiteral("NName"), QString::fromUtf8(c.adjuster));
        // A new window for each row, because the preset is decided from the ini values at start.
        // closeProgram() ends the row, and this reference must not be used after it.
        zrt::MainWindow& f = makeForm();
        const bool preset = c.preset || kServiceEdition; // the service edition presets it for everyone
        EXPECT_EQ(f.AccessGranted(), preset);
        testsupport::Prompts prompts;
        // With the code preset nothing is queued, so a code prompt would be an unexpected dialog
        // and fail the test.
        if (!preset)
            prompts.answerInput(kTestCode);
        f.connectOrDisconnect();
        EXPECT_EQ(f.connectButton->text(), kConnected);
        closeProgram();
    }
}

TEST_F(ConnectionTest, UnreachableDeviceIsReported)
{
    zrt::MainWindow& f = makeForm();
    QTcpServer closed;
    // Port 0 lets the system pick a free port. Closing the server again leaves a port number on
    // which nothing listens, so the connection is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    f.portSpin->setValue(port);
    testsupport::Prompts prompts;
    // No name is stored and none is queued: the prompts come only after a successful connection,
    // so the failure message is the sole dialog.
    prompts.expectMessage(QStringLiteral("Невозможно подключиться к 127.0.0.1 на порт ") +
                          QString::number(port));
    f.connectOrDisconnect();
    EXPECT_EQ(f.connectButton->text(), kNotConnected);
    EXPECT_FALSE(f.deviceReady());
}

TEST_F(ConnectionTest, DeviceDroppingTheLinkRunsTheDisconnectAction)
{
    zrt::MainWindow& f = connectedForm();
    ASSERT_TRUE(f.deviceReady());
    // Added after the handshake and tied to the status command, so the window is fully connected
    // when the link goes.
    device.addFault(sim::FaultRule::On(sim::Fault::DropConnection, device::kOpStatus));
    // The caller gets the exception; the window's own disconnect action is a separate reaction,
    // which the wait below allows for.
    EXPECT_THROW(device::StatusRead(f.client(), device::StatusRequest()), platform::LinkError);
    testsupport::WaitUntil([&] { return f.connectButton->text() != kConnected; });
    EXPECT_EQ(f.connectButton->text(), kNotConnected);
    EXPECT_FALSE(f.deviceReady());
    EXPECT_EQ(f.Height(), zrt::kHeightCollapsed);
}

// Ends the link in four different ways and requires the same final state each time. The endings
// take the window as a parameter because each pass gets its own.
TEST_F(ConnectionTest, EveryWayTheLinkEndsShowsNotConnectedInTheStatus)
{
    const struct {
        const char* way;
        std::function<void(zrt::MainWindow&)> end;
    } cases[] = {
        {"the disconnect button", [](zrt::MainWindow& f) { f.connectOrDisconnect(); }},
        {"the device drops the link",
         [this](zrt::MainWindow& f) {
             device.addFault(sim::FaultRule::On(sim::Fault::DropConnection, device::kOpStatus));
             EXPECT_THROW(device::StatusRead(f.client(), device::StatusRequest()), platform::LinkError);
         }},
        {"a failed keep-alive",
         [this](zrt::MainWindow& f) {
             device.addFault(sim::FaultRule::On(sim::Fault::Silence, device::kOpKeepAlive));
             // Ninety silent ticks are what it takes to send one keep-alive, which then gets no
             // answer.
             for (int i = 0; i < 90; ++i)
                 f.onKeepAliveTick();
         }},
        {"the restart",
         [](zrt::MainWindow& f) {
             testsupport::Prompts prompts;
             if (!kServiceEdition)
                 prompts.answerBox(platform::MsgResult::Yes);
             f.restartDevice();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        // Removes the fault left by the previous ending, which would otherwise still be set for
        // this pass.
        device.clearFaults();
        zrt::MainWindow& f = connectedForm();
        ASSERT_EQ(f.StatusText(0), QStringLiteral("Статус: ПОДКЛЮЧЕНО"));
        c.end(f);
        // Leaves as soon as the socket, the caption and the status line agree, and gives up after
        // 200 short delays so that a hang becomes a failed expectation.
        for (int i = 0; i < 200 && (f.tcpClient->Connected() || f.connectButton->text() == kConnected ||
                                    f.StatusText(0) != zrt::kNotConnectedStatus);
             ++i)
            platform::Delay(5);
        EXPECT_FALSE(f.tcpClient->Connected());
        EXPECT_EQ(f.connectButton->text(), kNotConnected);
        EXPECT_EQ(f.StatusText(0), zrt::kNotConnectedStatus);
    }
}

// The drop can be noticed while connecting is still under way. The status line is what matters
// here: the rest of the connect must not leave it showing a connection that is already gone.
TEST_F(ConnectionTest, LinkLostBeforeTheConnectionWasTakenUpShowsNotConnected)
{
    // The whole identification reply, then the device closes the link.
    sim::FaultRule rule = sim::FaultRule::On(sim::Fault::DropMidFrame, device::kOpRead);
    rule.param = device::kIdentificationSize + 1;
    device.addFault(rule);
    ini().WriteString(QStringLiteral("Access"), QStringLiteral("PrivilegedAdjusters"),
                      QStringLiteral("Иванов"));
    ini().WriteString(QStringLiteral("Main"), QStringLiteral("NName"), QStringLiteral("Иванов И.И."));
    zrt::MainWindow& f = makeForm();
    testsupport::Prompts prompts;
    f.connectOrDisconnect();
    for (int i = 0; i < 200 && (f.tcpClient->Connected() || f.StatusText(0) != zrt::kNotConnectedStatus); ++i)
        platform::Delay(5);
    EXPECT_EQ(f.StatusText(0), zrt::kNotConnectedStatus);
}

TEST_F(ConnectionTest, LinkDroppedDuringAReadoutRunsTheDisconnectActionOnce)
{
    // The disconnect action closes the monitoring window; count how often.
    struct CloseCounter : QObject {
        int closes = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // The comparison adds 1 for a close event and 0 for others. Returning false passes the
            // event on, so the window still closes as usual.
            closes += e->type() == QEvent::Close;
            return false;
        }
    } counter;
    zrt::MainWindow& f = connectedForm();
    program->monitoringWindow().installEventFilter(&counter);
    const device::LinkSettings saved = f.transferSettings.link;
    // Shortens the pause between retries, as the readout may repeat requests on a dead link. The
    // saved settings are put back once the readout has ended.
    f.transferSettings.link.retryPauseMs = 1;
    device.addFault(sim::FaultRule::On(sim::Fault::DropConnection, device::kOpRead, 5));
    {
        testsupport::Prompts prompts;
        prompts.expectMessage(QStringLiteral("Нарушена линия связи!"));
        f.readRecorder();
    }
    f.transferSettings.link = saved;
    testsupport::WaitUntil([&] { return counter.closes > 0 && f.connectButton->text() != kConnected; });
    platform::Delay(20); // a second disconnect action, were one queued, would run meanwhile

    EXPECT_EQ(counter.closes, 1);
    EXPECT_EQ(f.connectButton->text(), kNotConnected);
    EXPECT_FALSE(f.deviceReady());
    // The readout ended in an error, and the panel must be usable again all the same.
    EXPECT_TRUE(f.mainPanel->isEnabled());
}

TEST_F(ConnectionTest, LinkLostWhileTheCodeIsAskedForRunsTheDisconnectActionOnce)
{
    if (kServiceEdition)
        GTEST_SKIP() << "no code is asked for in the service edition";
    // The code prompt is open while the link goes and its event is handled.
    class LinkLostDuringPrompt : public testsupport::Prompts
    {
    public:
        // Drops the link inside the prompt and lets events run before passing on to the queued
        // answer, so the window handles the loss while connectOrDisconnect() is still waiting for
        // the code.
        explicit LinkLostDuringPrompt(zrt::MainWindow& form) : form_(form) {}
        bool inputQuery(const QString& title, const QString& prompt, QString& value, bool echo) override
        {
            form_.tcpClient->Disconnect();
            for (int i = 0; i < 10; ++i)
                platform::Delay(2);
            return Prompts::inputQuery(title, prompt, value, echo);
        }

    private:
        zrt::MainWindow& form_;
    };
    struct CloseCounter : QObject {
        int closes = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            closes += e->type() == QEvent::Close;
            return false;
        }
    } counter;
    ini().WriteString(QStringLiteral("Main"), QStringLiteral("NName"), QStringLiteral("Иванов И.И."));
    zrt::MainWindow& f = makeForm();
    program->monitoringWindow().installEventFilter(&counter);
    {
        LinkLostDuringPrompt prompts(f);
        // A wrong code asks for a disconnect too. It comes after the lost link has already caused
        // one, and the counter shows that the action is not run a second time.
        prompts.answerInput(QStringLiteral("not-the-code"))
            .expectMessage(QStringLiteral("Введите правильный код доступа!"));
        f.connectOrDisconnect();
    }
    EXPECT_EQ(counter.closes, 1);
    EXPECT_EQ(f.connectButton->text(), kNotConnected);
    EXPECT_FALSE(f.deviceReady());
}

TEST_F(ConnectionTest, KeepAliveGoesOutAfterNinetySilentTicks)
{
    zrt::MainWindow& f = connectedForm();
    ASSERT_TRUE(f.deviceReady());
    // The handshake has already left headers, so later counts are taken relative to this one.
    const qsizetype before = headers().size();
    // The 89 ticks mark the edge: nothing may go out yet, and the next tick sends exactly one
    // keep-alive and returns the counter to 0.
    for (int i = 0; i < 89; ++i)
        f.onKeepAliveTick();
    EXPECT_EQ(headers().size(), before);
    f.onKeepAliveTick();
    ASSERT_EQ(headers().size(), before + 1);
    EXPECT_EQ(toHex(headers().back()), toHex(kKeepAlive));
    EXPECT_EQ(f.IdleCounter(), 0);
    EXPECT_TRUE(f.tcpClient->Connected());

    // Any traffic starts the count again.
    for (int i = 0; i < 50; ++i)
        f.onKeepAliveTick();
    // The poll has to reset the count of 50. Without that, the 40th of the following ticks would
    // reach 90 and send a keep-alive too early.
    device::StatusRead(f.client(), device::StatusRequest());
    EXPECT_EQ(f.IdleCounter(), 0);
    // Taken anew, because the poll itself added to the recorded headers.
    const qsizetype afterPoll = headers().size();
    for (int i = 0; i < 89; ++i)
        f.onKeepAliveTick();
    EXPECT_EQ(headers().size(), afterPoll);
    f.onKeepAliveTick();
    EXPECT_EQ(toHex(headers().back()), toHex(kKeepAlive));
}

TEST_F(ConnectionTest, KeepAliveWaitsWhileThePanelIsDisabledTheLinkIsBusyOrTheDeviceNotReady)
{
    zrt::MainWindow& f = connectedForm();
    const qsizetype before = headers().size();
    f.mainPanel->setEnabled(false);
    // More than twice the 90 ticks that would normally send a keep-alive, so a missing check could
    // not go unnoticed.
    for (int i = 0; i < 200; ++i)
        f.onKeepAliveTick();
    f.mainPanel->setEnabled(true);
    {
        // The link counts as busy for as long as this object lives; the braces release it before
        // the checks.
        platform::LinkBusy transfer;
        for (int i = 0; i < 200; ++i)
            f.onKeepAliveTick();
    }
    EXPECT_EQ(headers().size(), before);
    // The ticks must not even be counted. Were they saved up, a keep-alive would go out as soon as
    // the panel or the link was free again.
    EXPECT_EQ(f.IdleCounter(), 0);
}

TEST_F(ConnectionTest, FailedKeepAliveDisconnects)
{
    zrt::MainWindow& f = connectedForm();
    device.addFault(sim::FaultRule::On(sim::Fault::Silence, device::kOpKeepAlive));
    for (int i = 0; i < 90; ++i)
        f.onKeepAliveTick();
    // The command did reach the device, so the disconnect comes from the missing reply and not
    // from a failure to send.
    EXPECT_EQ(toHex(headers().back()), toHex(kKeepAlive));
    EXPECT_FALSE(f.deviceReady());
    EXPECT_FALSE(f.tcpClient->Connected());
    EXPECT_EQ(f.connectButton->text(), kNotConnected);
}

// Builds without FULL_BUILD ask for confirmation first, so refusing is tested only there. After
// that the command must be the single new header, the link must close and the main panel must stay
// disabled until the pause ends.
TEST_F(ConnectionTest, RestartAsksSendsTheCommandAndPausesTheMainPanel)
{
    zrt::MainWindow& f = connectedForm();
    const qsizetype before = headers().size();
#ifndef FULL_BUILD
    {
        testsupport::Prompts prompts;
        prompts.answerBox(platform::MsgResult::No);
        f.restartDevice();
        ASSERT_EQ(prompts.records().size(), 1);
        EXPECT_EQ(prompts.records()[0].title, QStringLiteral("Внимание!"));
        EXPECT_EQ(prompts.records()[0].text,
                  QStringLiteral("Произойдёт перезапуск прибора. Подтверждаете? "));
    }
    EXPECT_EQ(headers().size(), before);
    EXPECT_TRUE(f.tcpClient->Connected());
#endif
    {
        testsupport::Prompts prompts;
#ifndef FULL_BUILD
        prompts.answerBox(platform::MsgResult::Yes);
#endif
        f.restartDevice();
    }
    ASSERT_EQ(headers().size(), before + 1);
    EXPECT_EQ(toHex(headers().back()), toHex(kRestart));
    EXPECT_FALSE(f.tcpClient->Connected());
    EXPECT_EQ(f.connectButton->text(), kNotConnected);
    EXPECT_FALSE(f.mainPanel->isEnabled());
    EXPECT_TRUE(f.restartPauseTimer->isActive());
    EXPECT_EQ(f.restartPauseTimer->interval(), 10000);

    // Called directly instead of waiting out the 10,000 ms. The timer is still running at this
    // point, so the handler itself has to stop it.
    f.onRestartPauseElapsed();
    EXPECT_TRUE(f.mainPanel->isEnabled());
    EXPECT_FALSE(f.restartPauseTimer->isActive());
}

TEST_F(ConnectionTest, RestartOfADeviceThatDropsTheLinkStillPauses)
{
    zrt::MainWindow& f = connectedForm();
    // The device hangs up on the restart command instead of answering. That must count as a
    // restart under way: the pause starts regardless.
    device.addFault(sim::FaultRule::On(sim::Fault::DropConnection, device::kOpService));
    testsupport::Prompts prompts;
#ifndef FULL_BUILD
    prompts.answerBox(platform::MsgResult::Yes);
#endif
    f.restartDevice();
    EXPECT_EQ(f.connectButton->text(), kNotConnected);
    EXPECT_FALSE(f.mainPanel->isEnabled());
    EXPECT_TRUE(f.restartPauseTimer->isActive());
}

TEST_F(ConnectionTest, DeviceButtonsOpenTheirWindowsOnlyWhileTheDeviceIsReady)
{
    zrt::MainWindow& f = makeForm();
    f.openMonitoring();
    f.openParameterEditor();
    f.openReachAdjustment();
    {
        testsupport::Prompts prompts;
        f.restartDevice(); // no confirmation either
    }
    EXPECT_TRUE(modals.isEmpty());

    // Ends the first program, so f is no longer valid and g takes its place.
    closeProgram();
    zrt::MainWindow& g = connectedForm();
    g.openParameterEditor();
    EXPECT_EQ(modals, (QList<QDialog*>{&program->parameterEditor()}));
    modals.clear();
    {
        // While the link is marked busy neither call may act: no monitoring window opens and the
        // connection is not closed.
        platform::LinkBusy transfer;
        g.openMonitoring();
        g.connectOrDisconnect();
    }
    EXPECT_TRUE(modals.isEmpty());
    EXPECT_TRUE(g.tcpClient->Connected()) << "the connect button does nothing during a transfer";
}

TEST_F(ConnectionTest, DeviceButtonsTraceTheirWords)
{
    zrt::MainWindow& f = makeForm();
    zrttest::TraceListener listener;
    ASSERT_TRUE(listener.start(f));
    f.openParameterEditor(); // no device: neither the editor nor its word
    f.openDisplayBoard();    // the board's word goes out whatever the flag
    EXPECT_TRUE(modals.isEmpty());

    {
        testsupport::Prompts prompts;
        // No name is stored in this test, so the name prompt comes first and its answer must be
        // queued before the code.
        prompts.answerInput(QStringLiteral("Иванов И.И."));
        answerCodePrompt(prompts);
        f.connectOrDisconnect();
    }
    ASSERT_TRUE(f.deviceReady());
    f.openParameterEditor();
    f.openDisplayBoard();
    // value(0) gives a null pointer for an empty list, so a window that did not open fails the
    // comparison instead of crashing.
    EXPECT_EQ(modals.value(0), &program->parameterEditor());
    // The words arrive with nothing between them, so this checks their order as well. "Tablo"
    // appears twice, before and after "WiFiConnect", while "WiFiChanging" appears once, because
    // the first openParameterEditor() had no device.
    const QByteArray expected("WiFiStartTabloWiFiConnectWiFiChangingTablo");
    EXPECT_EQ(listener.received(expected.size()), expected);
}

TEST_F(ConnectionTest, TheConnectionStateDoesNotDependOnTheButtonsCaption)
{
    zrt::MainWindow& f = connectedForm();
    // Desktop styles may add a shortcut marker to a button's text; the state is the window's own.
    f.connectButton->setText(QStringLiteral("&") + f.connectButton->text());
    f.addressEdit->setText(QStringLiteral("10.0.0.1"));
    // Editing the address normally renews the connect offer. Here the caption must keep its text,
    // marker included, because the window still knows it is connected.
    f.addressEdited();
    EXPECT_EQ(f.connectButton->text(), QStringLiteral("&ОТКЛЮЧИТЬСЯ")) << "no connect offer while connected";

    f.onDisconnected(); // the link reports it dropped: the disconnect action runs
    EXPECT_FALSE(f.deviceReady());
    // The new offer is built from the address as edited during the connection, and the marker is
    // gone because the whole caption is replaced.
    EXPECT_EQ(f.connectButton->text(), QStringLiteral("ПОДКЛЮЧИТЬСЯ К 10.0.0.1"));
    EXPECT_EQ(f.Height(), zrt::kHeightCollapsed);
}

TEST_F(ConnectionTest, TrafficLightsTheMonitoringLamps)
{
    ini().WriteString(QStringLiteral("Main"), QStringLiteral("NName"), QStringLiteral("Иванов И.И."));
    zrt::MainWindow& f = makeForm();
    // Black is neither of the expected colours, so the lamps can pass only if the handshake
    // traffic lights them. It has to be set before connecting.
    program->monitoringWindow().receiveLamp->setBrushColor(Qt::black);
    program->monitoringWindow().sendLamp->setBrushColor(Qt::black);
    testsupport::Prompts prompts;
    answerCodePrompt(prompts);
    f.connectOrDisconnect();
    EXPECT_EQ(program->monitoringWindow().receiveLamp->brushColor(), QColor(0, 128, 0));
    EXPECT_EQ(program->monitoringWindow().sendLamp->brushColor(), QColor(0, 0, 255));
}

} // namespace

namespace
{

// A connected device shows the buttons whose windows exist; those of windows not built stay hidden
// rather than open an empty window.
TEST_F(ConnectionTest, ConnectedWindowShowsOnlyButtonsThatOpenAWindow)
{
    zrt::MainWindow& f = connectedForm();
    ASSERT_TRUE(f.tcpClient->Connected());
    // isVisibleTo() tells whether a button would show once the window does, so the result does not
    // depend on the window being on screen.
    for (QPushButton* shown : {f.monitoringButton, f.parametersButton, f.serviceNormalisationButton,
                               f.reachAdjustmentButton, f.restartButton, f.readRecorderButton})
        EXPECT_TRUE(shown->isVisibleTo(&f)) << shown->objectName().toStdString();
    for (QPushButton* hidden : {f.displayBoardButton})
        EXPECT_FALSE(hidden->isVisibleTo(&f)) << hidden->objectName().toStdString();
}

} // namespace
