/*
 * Tests the main window against a simulated device: connecting and disconnecting, access codes,
 * options, saved settings, trace words and a peer that floods the link. The fixture redirects the
 * program's files to a temporary folder and collects modal windows in a list, so a test calls the
 * window's methods directly and then checks captions, heights, that list and the device's own
 * record. The window reads its settings while it is being constructed, so a test that needs
 * particular INI values writes them before building it. Building and connecting are separate
 * steps, because several commands act only on an open connection. Two tests outside the fixture
 * cover command-line matching and the windows made at program start.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <array>
#include <memory>

#include "device/LuvaLink.h"
#include "device/TraceMirror.h"
#include "luva_wifi/MainWindow.h"
#include "luva_wifi/ProgramWindows.h"
#include "platform/AppPaths.h"
#include "platform/Delay.h"
#include "platform/IniFile.h"
#include "platform/Modal.h"
#include "platform/Skins.h"
#include "platform/TcpClient.h"
#include "sim/LuvaDevice.h"
#include "tests/platform/StreamedLink.h"
#include "testsupport/ObjectNames.h"
#include "testsupport/TestSupport.h"
#include "windows/ConfiguratorOptions.h"

namespace
{

// SetUp stores this code in the defaults file, and the prompt tests type it in; the two uses must
// agree for the editor to open.
const QString kTestCode = QStringLiteral("luva-code-for-tests");
// The caption carries the address, so it must match the one makeForm enters in the options.
const QString kNotConnected = QStringLiteral("Подключиться к 127.0.0.1");
const QString kConnected = QStringLiteral("Отключиться");

// The service edition starts every run with the access code entered.
#ifdef FULL_BUILD
constexpr bool kServiceEdition = true;
#else
constexpr bool kServiceEdition = false;
#endif

// A program folder of its own (executable "LUVA_WIFI", its INI and defaults file), a simulated device,
// plain windows standing in the places of the windows the main window opens, and modal windows recorded
// instead of shown.
class LuvaMainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The redirection has to come first: DefaultsIniPath on the next line, and later IniPath,
        // must lead into the temporary folder.
        platform::AppPaths::OverrideExe(dir.path(), QStringLiteral("LUVA_WIFI"));
        platform::IniFile defaults(platform::AppPaths::DefaultsIniPath());
        defaults.WriteString(QStringLiteral("Access"), QStringLiteral("ServiceAccessCode"), kTestCode);
        // A modal window is noted in the list and reported as rejected at once, so calls such as
        // openEditor return without anyone closing a dialog. The hook captures the fixture, which
        // is why TearDown removes it.
        platform::SetModalHook([this](QDialog* d) {
            modals << d;
            return static_cast<int>(QDialog::Rejected);
        });
        editor.setObjectName(QStringLiteral("Form10"));
        service.setObjectName(QStringLiteral("FormNormir"));
        board.setObjectName(QStringLiteral("fTablo"));
    }

    void TearDown() override
    {
        // The window goes first, while the modal hook and the redirected paths it was built with
        // are still in place.
        form.reset();
        platform::SetModalHook({});
        platform::AppPaths::OverrideExe(QString(), QString());
    }

    // Opens the file anew on each call, so a check after closing reads what the window stored and
    // not values held by an earlier object.
    platform::IniFile ini() const { return platform::IniFile(platform::AppPaths::IniPath()); }

    // Builds a window aimed at the simulated device but leaves it unconnected and hidden. INI
    // values a test depends on must be written before this call; address and port from the INI are
    // then replaced by the device's.
    luva::MainWindow& makeForm(const QStringList& parameters = {})
    {
        form = std::make_unique<luva::MainWindow>(parameters);
        luva::DeviceWindows windows;
        windows.editor = &editor;
        windows.service = &service;
        windows.board = &board;
        // True means that entry failed. The flag is read at the time of the call, so a test can
        // change it after the window is built.
        windows.enterServiceMode = [this] { return serviceEntryFails; };
        form->attachWindows(windows);
        form->tcpClient->readTimeoutMs = testsupport::kReplyTimeoutMs;
        form->options->addressEdit->setText(QStringLiteral("127.0.0.1"));
        form->options->portSpin->setValue(luva.port());
        // Setting the text from code does not count as leaving the field, so the handler is called
        // by hand; the tests then expect the address in the button's caption.
        form->onAddressLeft();
        return *form;
    }

    // Does not check that the connection succeeded; a test relying on it finds out through its own
    // expectations.
    luva::MainWindow& connectedForm(const QStringList& parameters = {})
    {
        luva::MainWindow& f = makeForm(parameters);
        f.connectOrDisconnect();
        return f;
    }

    QTemporaryDir dir;
    sim::LuvaDevice luva;
    QDialog editor;
    QDialog service;
    QDialog board;
    bool serviceEntryFails = false;
    // The window holds the addresses of the dialogs above, so it is declared after them and would
    // be destroyed before them even without the reset in TearDown.
    std::unique_ptr<luva::MainWindow> form;
    QList<QDialog*> modals;
};

TEST_F(LuvaMainWindowTest, ConnectsWithoutAskingOrExchangingAnything)
{
    testsupport::Prompts prompts; // no dialog at all
    luva::MainWindow& f = makeForm();
    f.show();
    EXPECT_EQ(f.logicalHeight(), luva::kHeightCollapsed);
    EXPECT_EQ(f.connectButton->text(), kNotConnected);
    f.connectOrDisconnect();

    EXPECT_TRUE(f.isConnected());
    EXPECT_TRUE(f.tcpClient->Connected());
    EXPECT_EQ(f.connectButton->text(), kConnected);
    EXPECT_EQ(f.logicalHeight(), luva::kHeightConnected);
    EXPECT_EQ(f.windowTitle(), luva::kWindowCaption);
    // Gives a request time to reach the device; without the pause the empty list could merely mean
    // that nothing had arrived yet.
    platform::Delay(50);
    EXPECT_TRUE(luva.requests().isEmpty());
    EXPECT_EQ(luva.connectionCount(), 1);

    f.connectOrDisconnect();
    EXPECT_FALSE(f.isConnected());
    EXPECT_FALSE(f.tcpClient->Connected());
    EXPECT_EQ(f.connectButton->text(), kNotConnected);
    EXPECT_EQ(f.logicalHeight(), luva::kHeightCollapsed);
}

TEST_F(LuvaMainWindowTest, ConnectionFailureSaysWhereItTriedAndStaysCollapsed)
{
    // Listening on port 0 lets the system pick a free port. Closing the server again leaves a
    // number that was valid a moment ago and now refuses connections.
    QTcpServer unused;
    ASSERT_TRUE(unused.listen(QHostAddress::LocalHost, 0));
    const quint16 port = unused.serverPort();
    unused.close(); // nothing listens there now
    luva::MainWindow& f = makeForm();
    // Must follow makeForm, which sets the port of the simulated device.
    f.options->portSpin->setValue(port);
    testsupport::Prompts prompts;
    prompts.expectMessage(QStringLiteral("Невозможно подключиться к 127.0.0.1 на порт ") +
                          QString::number(port));
    f.connectOrDisconnect();
    EXPECT_FALSE(f.isConnected());
    EXPECT_EQ(f.connectButton->text(), kNotConnected);
    EXPECT_EQ(f.logicalHeight(), luva::kHeightCollapsed);
}

TEST_F(LuvaMainWindowTest, DroppedLinkEndsLikeTheUsersDisconnect)
{
    luva::MainWindow& f = connectedForm();
    editor.show(); // as after "/Config"
    // The device cuts the connection when the status request arrives, so the loss happens in the
    // middle of an exchange and the read below has to fail.
    luva.addFault(sim::FaultRule::On(sim::Fault::DropConnection, device::kLuvaOpStatus));
    std::array<std::uint8_t, 32> status{};
    EXPECT_FALSE(device::ReadDeviceStatus(f.client(), status));
    // The loss may be reported through the event loop after the read has returned, so the state is
    // waited for and not checked at once.
    testsupport::WaitUntil([&] { return !f.isConnected(); });

    EXPECT_FALSE(f.isConnected());
    EXPECT_EQ(f.connectButton->text(), kNotConnected);
    EXPECT_EQ(f.logicalHeight(), luva::kHeightCollapsed);
    EXPECT_FALSE(editor.isVisible()) << "the editor closes with the link";
    // A second report of the same loss changes nothing.
    f.runDisconnect();
    f.onDisconnected();
    EXPECT_EQ(f.connectButton->text(), kNotConnected);
}

// The parameters are joined with nothing between them before the search: "/Con" and "fig" give
// "/Config" and match. The search is case-sensitive and needs the slash, so "/config" and "Config"
// do not match, while "abc/Configxyz" does.
TEST(LuvaCommandLine, ConfigAnywhereInTheJoinedParameters)
{
    struct Case {
        QStringList parameters;
        bool offline;
    };
    const Case cases[] = {
        {{QStringLiteral("/Config")}, true},
        {{QStringLiteral("-x"), QStringLiteral("abc/Configxyz")}, true},
        {{QStringLiteral("/Con"), QStringLiteral("fig")}, true},
        {{QStringLiteral("/config")}, false},
        {{QStringLiteral("Config")}, false},
        {{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(luva::AsksForOfflineEditor(c.parameters), c.offline)
            << c.parameters.join(' ').toStdString();
}

TEST_F(LuvaMainWindowTest, ConfigParameterOpensTheEditorOfflineWithoutACode)
{
    testsupport::Prompts prompts; // no code is asked for
    luva::MainWindow& f = makeForm({QStringLiteral("--start"), QStringLiteral("x/Config.y")});
    f.show();
    EXPECT_TRUE(editor.isVisible());
    // The hook records only modal runs, so an empty list together with a visible editor shows that
    // it was opened without blocking.
    EXPECT_TRUE(modals.isEmpty()) << "shown without waiting for it to close";
    EXPECT_FALSE(f.isConnected());
    EXPECT_EQ(f.accessGranted(), kServiceEdition);
}

TEST_F(LuvaMainWindowTest, WithoutConfigTheEditorStaysClosed)
{
    luva::MainWindow& f = makeForm({QStringLiteral("/config")});
    f.show();
    EXPECT_FALSE(editor.isVisible());
}

TEST_F(LuvaMainWindowTest, TwoWrongCodesAskAgainEachTimePrefilledWithTheLast)
{
    if (kServiceEdition)
        GTEST_SKIP() << "no code is asked for in the service edition";
    luva::MainWindow& f = connectedForm();
    testsupport::Prompts prompts;
    // One answer is used per openEditor call: a wrong code ends that call without asking again,
    // and the next call asks anew. The third answer is right, so only the third call adds the
    // editor to the list.
    prompts.answerInput(QStringLiteral("wrong-1"))
        .answerInput(QStringLiteral("wrong-2"))
        .answerInput(kTestCode);
    f.openEditor();
    EXPECT_TRUE(modals.isEmpty());
    f.openEditor();
    EXPECT_TRUE(modals.isEmpty());
    f.openEditor();
    ASSERT_EQ(modals.size(), 1);
    EXPECT_EQ(modals[0], &editor);

    ASSERT_EQ(prompts.records().size(), 3);
    // The first prompt starts empty and each later one starts with the code typed before it, wrong
    // as it was.
    const QString initials[] = {QString(), QStringLiteral("wrong-1"), QStringLiteral("wrong-2")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(prompts.records()[i].title, QStringLiteral("Введите код доступа"));
        EXPECT_EQ(prompts.records()[i].text, QString());
        EXPECT_EQ(prompts.records()[i].initial, initials[i]);
        EXPECT_TRUE(prompts.records()[i].passwordEcho);
    }
    // The code holds for the rest of the run.
    f.openEditor();
    EXPECT_EQ(modals.size(), 2);
}

TEST_F(LuvaMainWindowTest, CancelledOrEmptyCodeKeepsTheEditorClosedWithoutAMessage)
{
    if (kServiceEdition)
        GTEST_SKIP() << "no code is asked for in the service edition";
    luva::MainWindow& f = connectedForm();
    testsupport::Prompts prompts;
    // The first call meets a cancelled prompt, the second an accepted but empty one; both must end
    // silently with the editor still closed.
    prompts.cancelInput().answerInput(QString());
    f.openEditor();
    f.openEditor();
    EXPECT_TRUE(modals.isEmpty());
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(LuvaMainWindowTest, EditorNeedsTheConnection)
{
    luva::MainWindow& f = makeForm();
    // No answer is prepared, as neither command should get as far as asking for a code without a
    // connection.
    testsupport::Prompts prompts;
    f.openEditor();
    f.openMonitoring();
    EXPECT_TRUE(modals.isEmpty());
}

// One row of the privilege table: the semicolon-separated list from the INI file, the saved
// adjuster name, and whether that name alone should grant access when the window is created. The
// name field becomes part of the test's name, so it may hold only letters, digits and underscores.
struct PrivilegeCase {
    const char* name;
    const char* list;
    const char* adjuster;
    bool preset;
};

// Inherits the whole fixture, so each table row runs with its own folder, device and window.
class LuvaPrivilege : public LuvaMainWindowTest, public ::testing::WithParamInterface<PrivilegeCase>
{
};

TEST_P(LuvaPrivilege, PrivilegedNameOpensTheEditorWithoutAsking)
{
    const PrivilegeCase& c = GetParam();
    // In the service edition access is granted from the start, whatever the list says, so a row
    // expecting no privilege still expects the editor to open.
    const bool preset = c.preset || kServiceEdition;
    // Both values must be in the file before connectedForm, because the name is compared with the
    // list only during construction.
    ini().WriteString(QStringLiteral("Access"), QStringLiteral("PrivilegedAdjusters"),
                      QString::fromUtf8(c.list));
    ini().WriteString(QStringLiteral("Main"), QStringLiteral("NName"), QString::fromUtf8(c.adjuster));
    luva::MainWindow& f = connectedForm();
    EXPECT_EQ(f.accessGranted(), preset);
    testsupport::Prompts prompts;
    // Without privilege a prompt is expected, and cancelling it keeps the editor closed; with
    // privilege no prompt is prepared because none should appear.
    if (!preset)
        prompts.cancelInput();
    f.openEditor();
    EXPECT_EQ(modals.size(), preset ? 1 : 0);
    // Later changes of the name do not repeat the test.
    f.options->adjusterEdit->setText(QStringLiteral("Сидоров"));
    EXPECT_EQ(f.adjusterName(), QStringLiteral("Сидоров"));
    EXPECT_EQ(f.accessGranted(), preset);
}

// A list entry matches when the saved name contains it: "Сидоров" matches "Сидоров А.А.". Blanks
// around entries are dropped, so in "Петров; Сидоров ;" the second entry still matches. Entries
// that are blank, as in " ; ;", must be skipped, since an empty text is contained in any name and
// would grant access to everybody.
INSTANTIATE_TEST_SUITE_P(
    LuvaMain, LuvaPrivilege,
    ::testing::Values(PrivilegeCase{"NameWithInitials", "Сидоров", "Сидоров А.А.", true},
                      PrivilegeCase{"SecondOfTheList", "Петров; Сидоров ;", "Сидоров А.А.", true},
                      PrivilegeCase{"CaseSensitive", "сидоров", "Сидоров А.А.", false},
                      PrivilegeCase{"EmptyEntriesMatchNobody", " ; ;", "Иванов", false},
                      PrivilegeCase{"NoList", "", "Сидоров А.А.", false}),
    [](const ::testing::TestParamInfo<PrivilegeCase>& c) { return std::string(c.param.name); });

TEST_F(LuvaMainWindowTest, OptionsWhileConnectedDisconnectFirstAndGiveTheCollapsedHeightBack)
{
    luva::MainWindow& f = connectedForm();
    f.openOptions();
    EXPECT_FALSE(f.isConnected());
    EXPECT_FALSE(f.tcpClient->Connected());
    EXPECT_EQ(f.logicalHeight(), luva::kHeightOptions);
    EXPECT_TRUE(f.options->isVisibleTo(&f));
    // An address in the options takes effect on closing them: closeOptions alone renews the
    // button's caption, with no call to onAddressLeft. The height returns to the collapsed one,
    // not the connected one, because opening the options ended the connection.
    f.options->addressEdit->setText(QStringLiteral("127.0.0.2"));
    f.closeOptions();
    EXPECT_FALSE(f.options->isVisibleTo(&f));
    EXPECT_EQ(f.logicalHeight(), luva::kHeightCollapsed);
    EXPECT_EQ(f.connectButton->text(), QStringLiteral("Подключиться к 127.0.0.2"));
}

TEST_F(LuvaMainWindowTest, ServiceModeEntryDecidesWhetherTheWindowOpens)
{
    luva::MainWindow& f = connectedForm();
    serviceEntryFails = true;
    f.openServiceMode();
    EXPECT_TRUE(modals.isEmpty());
    EXPECT_TRUE(f.serviceButton->isEnabled()) << "usable again at once after a failed entry";

    serviceEntryFails = false;
    f.openServiceMode();
    ASSERT_EQ(modals.size(), 1);
    EXPECT_EQ(modals[0], &service);
    // The plain dialog standing in for the service window never enables the button, so it stays
    // disabled here after the modal call has returned.
    EXPECT_FALSE(f.serviceButton->isEnabled()) << "the service window's closing enables it";
}

TEST_F(LuvaMainWindowTest, RestartPauseDisablesTheButtonsUntilItsTick)
{
    luva::MainWindow& f = makeForm();
    f.startRestartPause();
    EXPECT_FALSE(f.panelEnabled());
    EXPECT_TRUE(f.restartPauseTimer->isActive());
    EXPECT_EQ(f.restartPauseTimer->interval(), 10000);
    // The tick is called directly to avoid waiting the 10000 ms. It must also stop the timer, so
    // one pause gives one tick.
    f.onRestartPauseTick();
    EXPECT_TRUE(f.panelEnabled());
    EXPECT_FALSE(f.restartPauseTimer->isActive());
}

TEST_F(LuvaMainWindowTest, BoardOpensOnlyWhileConnected)
{
    luva::MainWindow& f = makeForm();
    f.openBoard();
    EXPECT_TRUE(modals.isEmpty());
    f.connectOrDisconnect();
    f.openBoard();
    ASSERT_EQ(modals.size(), 1);
    EXPECT_EQ(modals[0], &board);
}

TEST_F(LuvaMainWindowTest, SettingsAreReadAtCreationAndWrittenAtClosing)
{
    platform::IniFile file = ini();
    const QString main = QStringLiteral("Main");
    // The blanks around the name are deliberate: the window trims it on reading, and the trimmed
    // form is what closing writes back.
    file.WriteString(main, QStringLiteral("NName"), QStringLiteral("  Кузнецов К.К. "));
    file.WriteBool(main, QStringLiteral("Check"), false);
    file.WriteInteger(main, QStringLiteral("Interval"), 750);
    file.WriteString(main, QStringLiteral("Host"), QStringLiteral("10.0.0.7"));
    file.WriteInteger(main, QStringLiteral("Port"), 9001);
    file.WriteInteger(QStringLiteral("Skin"), QStringLiteral("NumSkin"), 99);
    // Built directly and not through makeForm, which would overwrite the address and port read
    // from the file. The writes above must already be visible to other readers, as the object that
    // made them is still alive.
    auto f = std::make_unique<luva::MainWindow>();
    EXPECT_EQ(f->adjusterName(), QStringLiteral("Кузнецов К.К."));
    EXPECT_FALSE(f->confirmWrites());
    EXPECT_EQ(f->pollInterval(), 750);
    EXPECT_EQ(f->options->addressEdit->text(), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(f->options->portSpin->value(), 9001);
    EXPECT_EQ(f->options->skinIndex(), 0) << "a skin number outside the list selects the first";
    EXPECT_TRUE(QDir(dir.path()).exists(QStringLiteral("data")));
    EXPECT_TRUE(QDir(dir.path()).exists(QStringLiteral("Data files")));

    f->options->confirmWritesCheck->setChecked(true);
    EXPECT_TRUE(f->confirmWrites());
    // The invalid number 99 fell back to skin 0, so one step leads to skin 1, or back to 0 when
    // there is only one skin. The last check of this test follows the same rule.
    f->options->nextSkin();
    f->options->portSpin->setValue(8890);
    f->onCloseQuery();
    // The comparison includes the order of the keys: the five written above keep their places and
    // the four added at closing follow them.
    EXPECT_EQ(ini().ReadSection(main),
              (QStringList{QStringLiteral("NName"), QStringLiteral("Check"), QStringLiteral("Interval"),
                           QStringLiteral("Host"), QStringLiteral("Port"), QStringLiteral("Top"),
                           QStringLiteral("Left"), QStringLiteral("Skin"), QStringLiteral("OnMemo")}));
    EXPECT_EQ(ini().ReadString(main, QStringLiteral("NName"), {}), QStringLiteral("Кузнецов К.К."));
    EXPECT_TRUE(ini().ReadBool(main, QStringLiteral("Check"), false));
    EXPECT_EQ(ini().ReadInteger(main, QStringLiteral("Port"), 0), 8890);
    EXPECT_EQ(ini().ReadInteger(QStringLiteral("Skin"), QStringLiteral("NumSkin"), -1),
              platform::SkinManager::SkinCount() > 1 ? 1 : 0);
}

// Saved positions off the screen (a monitor removed, a hand-edited INI file) bring the window to the
// nearest place wholly on the screen; a position wholly on it is kept exactly.
TEST_F(LuvaMainWindowTest, SavedPositionIsKeptOnTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QString main = QStringLiteral("Main");
    struct Case {
        int left, top;
        QPoint expected; // x or y of -1: the window's far edge meets the screen's right or bottom edge
    };
    const Case cases[] = {
        {-5000, 100, {area.left(), 100}},
        {50, -99999999, {50, area.top()}},
        {-5000, -99999999, area.topLeft()},
        {area.right(), area.bottom(), {-1, -1}},
        {60, 40, {60, 40}},
    };
    for (const Case& c : cases) {
        // Each round overwrites the position left by the previous one, and the new window reads it
        // while being constructed.
        platform::IniFile file = ini();
        file.WriteInteger(main, QStringLiteral("Left"), c.left);
        file.WriteInteger(main, QStringLiteral("Top"), c.top);
        auto f = std::make_unique<luva::MainWindow>();
        const QSize size = f->geometry().size();
        // QRect's right() and bottom() name the last pixel inside, hence the + 1. With an area
        // from 0 to 1919 and a window 400 wide, the expected left is 1919 + 1 - 400 = 1520, and
        // the window covers 1520 to 1919.
        const QPoint expected(c.expected.x() < 0 ? area.right() + 1 - size.width() : c.expected.x(),
                              c.expected.y() < 0 ? area.bottom() + 1 - size.height() : c.expected.y());
        EXPECT_EQ(f->pos(), expected) << "saved Left=" << c.left << " Top=" << c.top;
    }
}

// A trace listener with its "Proverka" window on a port of the test's own.
TEST_F(LuvaMainWindowTest, ClosingTheOptionsAndTheBoardButtonSendTheirTraceWords)
{
    luva::MainWindow& f = makeForm();
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    f.traceMirror->setPort(server.serverPort());
    QWidget listener;
    listener.setWindowTitle(QStringLiteral("Proverka"));
    listener.show();
    f.traceMirror->send(QStringLiteral("opens")); // dropped: the mirror connection is being made
    // The socket belongs to the server, which deletes it, so the test does not.
    QTcpSocket* peer = nullptr;
    testsupport::WaitUntil([&] {
        if (server.hasPendingConnections())
            peer = server.nextPendingConnection();
        return peer != nullptr;
    });
    ASSERT_NE(peer, nullptr);
    QByteArray got;
    // The size is a running total, not the length of the next word: got keeps growing over the
    // calls, and TCP may deliver the words split or joined.
    auto receive = [&](qsizetype size) {
        testsupport::WaitUntil([&] {
            got += peer->readAll();
            return got.size() >= size;
        });
    };
    // Waits for the 9 bytes of "WiFiStart", which arrive once the mirror connection stands. Words
    // sent before that would be dropped, as "opens" was.
    receive(9);
    f.openOptions();
    f.options->resetAddress();
    f.closeOptions();
    f.openBoard(); // not connected: the word still goes out
    // Adds the lengths of "IPDef" from resetting the address, "Options" from closing the options
    // and "Tablo" from the board button, 26 bytes in all. Opening the options adds no word, and
    // nothing separates the words.
    receive(9 + 5 + 7 + 5);
    EXPECT_EQ(got, QByteArray("WiFiStartIPDefOptionsTablo"));
}

TEST(LuvaProgramWindows, WindowsMadeAtStartCarryTheListedNamesAndOfferOnlyWhatExists)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::AppPaths::OverrideExe(dir.path(), QStringLiteral("LUVA_WIFI"));
    QStringList names;
    {
        // The inner block destroys the windows while the redirected paths still hold; only the
        // collected names outlive it.
        luva::ProgramWindows program({});
        luva::MainWindow& main = program.mainWindow();
        main.show();
        EXPECT_EQ(main.windowTitle(), QStringLiteral("ZRT Wi-Fi v1.14"));
        EXPECT_TRUE(main.connectButton->isVisible());
        names = testsupport::collectObjectNames(&main);
    }
    platform::AppPaths::OverrideExe(QString(), QString());
    testsupport::expectObjectNames(names, QStringLiteral("LUVA_WIFI"));
}

// A peer that streams without being asked: the window keeps answering, what the link keeps stays within
// its read buffer, a status read against the stream fails its check, and the user's disconnect works.
TEST_F(LuvaMainWindowTest, AStreamingPeerKeepsTheWindowAnsweringAndItsLinkBounded)
{
    sim::FloodServer flood;
    luva::MainWindow& f = makeForm();
    f.options->portSpin->setValue(flood.port());
    // Connecting succeeds even against a peer that knows nothing of the protocol, because it
    // exchanges no data.
    f.connectOrDisconnect();
    ASSERT_TRUE(f.isConnected());
    testsupport::ExpectStreamTakenWithinTheReadBuffer(*f.tcpClient, flood, 64 * 1024 * 1024);

    std::array<std::uint8_t, 32> status{};
    EXPECT_FALSE(device::ReadDeviceStatus(f.client(), status));

    f.connectOrDisconnect();
    EXPECT_FALSE(f.isConnected());
    EXPECT_FALSE(f.tcpClient->Connected());
    EXPECT_EQ(f.connectButton->text(), kNotConnected);
    EXPECT_EQ(f.logicalHeight(), luva::kHeightCollapsed);
}

} // namespace
