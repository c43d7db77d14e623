/*
 * Drives the service window against a simulated device over a local TCP connection and checks both
 * what the window shows and which bytes the device received. A press of a take or of the
 * recalculation is queued and carried out by a later tick, so the tests press, tick and then count
 * requests. An entry sends service on, reads the status and the settings, and leaves the
 * normalisation to the following tick. The helpers that read the device's log call settle() first,
 * since a service command has no reply to wait for. Expected messages are announced through
 * prompts before the step that raises them.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <cstring>
#include <memory>

#include "device/LuvaLink.h"
#include "device/TraceMirror.h"
#include "luva_wifi/LuvaServiceMode.h"
#include "luva_wifi/MainWindow.h"
#include "luva_wifi/ParameterEditor.h"
#include "luva_wifi/ServiceRules.h"
#include "luva_wifi/WindowProfiles.h"
#include "platform/AppPaths.h"
#include "platform/Delay.h"
#include "platform/LinkBusy.h"
#include "platform/Modal.h"
#include "platform/TcpClient.h"
#include "sim/LuvaDevice.h"
#include "testsupport/ServiceWindowChecks.h"
#include "testsupport/TestSupport.h"
#include "windows/ConfiguratorOptions.h"
#include "windows/ServiceNormalisationWindow.h"

using testsupport::hex;
using testsupport::toHex;
using windows::ServiceButton;

namespace
{

// kEntryFailed belongs to an entry that got no reply and keeps the window shut; kNotLoaded below
// belongs to settings that arrived but failed their check, after which the window goes on polling.
const QString kEntryFailed =
    QStringLiteral("Ошибка при входе служебный режим! Вход не выполнен, войдите в режим снова.");
const QString kTickFailed = QStringLiteral("Ошибка при обмене данными, перезапустите форму.");
const QString kNotLoaded = QStringLiteral("Режим не загружен! Повторите действие ещё раз.");
const QString kZeroLoad = QStringLiteral(
    "Значение в поле \"Реально нагружено\" отсутствует или равно нулю! Пересчёт не произведён.");

// The service window of LUVA_WIFI on a main window connected to a simulated device, with the device's
// waits shortened and the window's own timer slowed so that only the test runs the ticks.
class LuvaServiceModeTest : public ::testing::Test
{
protected:
    // The order matters: the paths and the modal hook are set before a window exists, and the send
    // counter is installed before the connection is opened, so that the bytes of connecting are
    // counted too.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::AppPaths::OverrideExe(dir.path(), QStringLiteral("LUVA_WIFI"));
        // Showing the dialog without running its own event loop hands control straight back to the
        // test, which can then work on a visible window.
        platform::SetModalHook([this](QDialog* d) {
            ++modals;
            d->show();
            return static_cast<int>(QDialog::Rejected);
        });
        form = std::make_unique<luva::MainWindow>();
        form->tcpClient->readTimeoutMs = testsupport::kReplyTimeoutMs;
        form->options->addressEdit->setText(QStringLiteral("127.0.0.1"));
        form->options->portSpin->setValue(luva.port());
        form->onAddressLeft();
        editor = std::make_unique<luva::ParameterEditor>(form.get());
        window =
            std::make_unique<windows::ServiceNormalisationWindow>(luva::serviceWindowProfile(), form.get());
        // The raw pointer is taken before the window becomes the owner of the behaviour, so
        // service is valid only as long as window lives.
        auto behaviour = std::make_unique<luva::LuvaServiceMode>(form.get(), editor.get(), window.get());
        service = behaviour.get();
        window->setBehaviour(std::move(behaviour));
        // One hour: the timer counts as active, which the tests check, but does not fire while a
        // test runs.
        window->serviceTimer->setInterval(3600 * 1000);
        service->waits = {1, 1, 0, 0, 0, {0, 1, 5}};
        // The main window gets borrowed pointers and a callback, so that openServiceMode() runs
        // the entry of the behaviour built above.
        luva::DeviceWindows doors;
        doors.editor = editor.get();
        doors.service = window.get();
        doors.serviceState = &window->state();
        doors.enterServiceMode = [this] { return service->EnterServiceMode(); };
        form->attachWindows(doors);
        // Service commands get no reply: the log is in step with the program only once their bytes are in.
        auto lamp = form->tcpClient->onSend;
        // The earlier handler is wrapped and not replaced, so whatever the main window does on a
        // send still happens.
        form->tcpClient->onSend = [this, lamp](const QByteArray& bytes) {
            sent += bytes.size();
            if (lamp)
                lamp(bytes);
        };
        form->show();
        form->connectOrDisconnect();
        ASSERT_TRUE(form->isConnected());
    }

    void TearDown() override
    {
        // The window and the editor were built with a pointer to form, so they go first. The hook
        // captures this fixture and is taken out when no window is left that could open a dialog.
        window.reset();
        editor.reset();
        form.reset();
        platform::SetModalHook(nullptr);
        platform::AppPaths::OverrideExe(QString(), QString());
    }

    // The device in mode 1 with a steady status (sensor codes held), sensors from the mask, configured.
    void setDevice(std::uint8_t sensors, std::int8_t configuration = 0, std::uint8_t mode = 0)
    {
        records::TLuvaSettings settings = sim::LuvaDevice::DefaultSettings();
        settings.Sensors = sensors;
        settings.Configuration = configuration;
        luva.setSettings(settings);
        QByteArray status(31, '\0');
        // The codes 10001 to 10004 differ by sensor, so a shown code tells which sensor was
        // polled. They are stored low byte first: 10002 is 0x2712 and becomes 12 27.
        for (int s = 0; s < 4; ++s) {
            status[6 + 2 * s] = static_cast<char>((10001 + s) & 0xFF);
            status[7 + 2 * s] = static_cast<char>((10001 + s) >> 8);
        }
        // Counted from 0 here, while the window shows modes from 1.
        status[5] = static_cast<char>(mode);
        luva.setStatus(status);
    }

    // Enters the service mode and shows the window as the main window's button does.
    void open()
    {
        form->openServiceMode();
        ASSERT_TRUE(window->isVisible());
    }

    // Waits until the device has received everything the program sent since the last clear.
    void settle()
    {
        // Headers and frames are added up in bytes, so the wait goes on while a written record is
        // still missing behind its header.
        auto parsed = [this] {
            qsizetype bytes = 0;
            for (const auto& r : luva.requests())
                bytes += r.header.size() + r.frame.size();
            return bytes;
        };
        testsupport::WaitUntil([&] { return parsed() >= sent - sentAtClear; });
        // Turns a shortfall after the wait into a failure and, unlike the comparison above, also
        // notices more bytes than were sent.
        ASSERT_EQ(parsed(), sent - sentAtClear);
    }

    // Settling first keeps late bytes of an earlier step from landing in the emptied log, where
    // they would be counted with the next step.
    void clearLog()
    {
        settle();
        luva.clearLog();
        sentAtClear = sent;
    }

    // Runs one tick by hand in place of the slowed timer. A stopped timer is a failure here,
    // because the program itself would not tick any more either.
    void tick()
    {
        ASSERT_TRUE(window->serviceTimer->isActive());
        window->onTick();
    }

    // The operation is byte 1 of the header. The cast is needed because a plain char may be
    // signed, and a value from 0x80 up would then compare as negative.
    QList<QByteArray> requestsOf(std::uint8_t operation)
    {
        settle();
        QList<QByteArray> list;
        for (const auto& r : luva.requests())
            if (static_cast<std::uint8_t>(r.header.at(1)) == operation)
                list << r.header;
        return list;
    }

    // Keeps the whole request, because the written record travels in the frame behind the header.
    QList<sim::DeviceServer::Request> writes()
    {
        settle();
        QList<sim::DeviceServer::Request> list;
        for (const auto& r : luva.requests())
            if (static_cast<std::uint8_t>(r.header.at(1)) == device::kLuvaOpWrite)
                list << r;
        return list;
    }

    // Service commands with their action byte.
    int takes(std::uint8_t action)
    {
        // Byte 2 tells service on from service off and byte 4 holds the action. The plain poll of
        // a tick carries action 0 and so is not counted as a take.
        int n = 0;
        for (const QByteArray& h : requestsOf(device::kLuvaOpService))
            if (h.at(2) == device::kLuvaServiceOn && static_cast<std::uint8_t>(h.at(4)) == action)
                ++n;
        return n;
    }

    void release(ServiceButton button) { window->onButtonReleased(button); }

    // The first three bytes (marker, operation, structure) of every request since the last clear.
    QList<QByteArray> requestHeads()
    {
        settle();
        QList<QByteArray> heads;
        for (const auto& r : luva.requests())
            heads << r.header.left(3);
        return heads;
    }

    testsupport::Prompts prompts;
    QTemporaryDir dir;
    sim::LuvaDevice luva;
    std::unique_ptr<luva::MainWindow> form;
    std::unique_ptr<luva::ParameterEditor> editor;
    std::unique_ptr<windows::ServiceNormalisationWindow> window;
    luva::LuvaServiceMode* service = nullptr;
    // Dialogs opened through the modal hook. A message box does not count: a failed entry raises
    // one and leaves this at 0.
    int modals = 0;
    // Bytes sent since the counter was installed; the difference to sentAtClear is what settle()
    // expects to find in the device's log.
    qsizetype sent = 0;
    qsizetype sentAtClear = 0;
};

TEST_F(LuvaServiceModeTest, EntrySendsServiceOnThenReadsStatusAndSettingsAndShowsTheFirstSensor)
{
    setDevice(0x0F, 3);
    // Whatever connecting has sent is cleared away, so the three requests below are those of the
    // entry alone.
    clearLog();
    open();
    QList<QByteArray> heads;
    settle();
    for (const auto& r : luva.requests())
        heads << r.header;
    ASSERT_EQ(heads.size(), 3);
    // Operation 04 switches the service mode on, 03 reads the status, and 01 with structure 2
    // reads the 0x20 = 32 bytes of settings.
    EXPECT_EQ(toHex(heads[0]), toHex(hex("0B 04 01 00 00 00 00 0B 0D 0A")));
    EXPECT_EQ(toHex(heads[1]), toHex(hex("0B 03 01 00 00 00 00 9F 0D 0A")));
    EXPECT_EQ(toHex(heads[2]), toHex(hex("0B 01 02 00 00 20 00 A9 0D 0A")));
    EXPECT_EQ(modals, 1);
    EXPECT_FALSE(form->serviceButton->isEnabled());

    clearLog();
    tick();
    settle();
    ASSERT_GE(luva.requests().size(), 3);
    // The tick begins with what the entry left unread: structure 1, the normalisation, 0x30 = 48
    // bytes.
    EXPECT_EQ(toHex(luva.requests()[0].header), toHex(hex("0B 01 01 00 00 30 00 83 0D 0A")));
    const records::TLuvaNormir normir = luva.normir();
    EXPECT_EQ(window->zeroEdit->text(), QString::number(normir.Modes[0].Zero[0]));
    EXPECT_EQ(window->nominalEdit->text(), QString::number(normir.Modes[0].Nominal[0]));
    EXPECT_EQ(window->deltaEdit->text(),
              QString::number(normir.Modes[0].Nominal[0] - normir.Modes[0].Zero[0]));
    EXPECT_EQ(window->requiredLoadEdit->text(), QStringLiteral("25000"));
    EXPECT_EQ(window->modeLabel->text(), QStringLiteral("1"));
    // Mode 1, sensor 1 and the code that setDevice() gave this sensor.
    EXPECT_EQ(window->liveCodeLabel->text(), QStringLiteral("1  Д1:10001"));
    EXPECT_EQ(toHex(requestsOf(device::kLuvaOpService).value(0)),
              toHex(hex("0B 04 01 00 00 00 00 0B 0D 0A")));
    EXPECT_TRUE(window->serviceTimer->isActive());
}

// mode is the raw status byte, counted from 0; usable says whether the records have a mode for it.
struct ModeCase {
    const char* name;
    std::uint8_t mode;
    bool usable;
};

class LuvaServiceModeRange : public LuvaServiceModeTest, public ::testing::WithParamInterface<ModeCase>
{
};

// Status byte 5 indexes the records only when it names one of their two modes; otherwise the window
// says so and takes, recalculates and writes nothing.
TEST_P(LuvaServiceModeRange, ModeOutsideTheRecordsOffersNoTakeNoRecalculation)
{
    const ModeCase c = GetParam();
    setDevice(0x03, 0, c.mode);
    open();
    tick();
    EXPECT_EQ(window->takeZeroButton->isEnabled(), c.usable);
    EXPECT_EQ(window->takeNominalButton->isEnabled(), c.usable);
    if (c.usable) {
        EXPECT_EQ(window->liveCodeLabel->text(), QStringLiteral("%1  Д1:10001").arg(c.mode + 1));
    } else {
        // The sum is an int, so status byte 255 is shown as 256 and does not wrap round to 0.
        EXPECT_EQ(window->liveCodeLabel->text(), QStringLiteral("Нет режима %1").arg(c.mode + 1));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Неизвестный режим прибора: %1").arg(c.mode + 1));
        EXPECT_TRUE(window->zeroEdit->text().isEmpty());
        EXPECT_TRUE(window->nominalEdit->text().isEmpty());
    }
    clearLog();
    release(ServiceButton::TakeZero);
    tick();
    EXPECT_EQ(takes(device::kLuvaActionTakeZero), c.usable ? 1 : 0);

    // With equal loads the recalculation has nothing to correct, yet the record is still written
    // once. In an unknown mode a nonzero load is typed, so that the refusal comes from the mode
    // and not from the load.
    window->actualLoadEdit->setText(c.usable ? window->requiredLoadEdit->text() : QStringLiteral("4000"));
    if (!c.usable)
        prompts.expectMessage(
            QStringLiteral("Неизвестный режим прибора: %1. Пересчёт не произведён.").arg(c.mode + 1));
    release(ServiceButton::Recalculate);
    tick();
    EXPECT_EQ(writes().size(), c.usable ? 1 : 0);
}

// The two modes the records have, the first number past them and the largest value a byte can
// hold.
INSTANTIATE_TEST_SUITE_P(Modes, LuvaServiceModeRange,
                         ::testing::Values(ModeCase{"First", 0, true}, ModeCase{"Second", 1, true},
                                           ModeCase{"Third", 2, false}, ModeCase{"Byte255", 255, false}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// The recalculation keeps the zero and scales the span by required over actual load: 1000 + (21000
// - 1000) * 5000 / 4000 = 26000.
TEST_F(LuvaServiceModeTest, RecalculatedNominalIsWrittenInServiceModeWithTheMarker)
{
    setDevice(0x03, 0, 1);
    records::TLuvaSettings settings = luva.settings();
    // Status mode 1 is the second mode, whose required load comes from Gruz2 and not from Gruz1.
    settings.Gruz2 = 5000.0f;
    luva.setSettings(settings);
    records::TLuvaNormir normir = sim::LuvaDevice::DefaultNormir();
    normir.Modes[1].Zero[0] = 1000;
    normir.Modes[1].Nominal[0] = 21000;
    // Nines are neither 0 nor 1, so the 0, 0, 1 found in the written record must have been set by
    // the program and not carried over from the record it read.
    normir.Marker[0] = 9;
    normir.Marker[1] = 9;
    normir.Marker[2] = 9;
    luva.setNormir(normir);
    open();
    tick();
    ASSERT_EQ(window->requiredLoadEdit->text(), QStringLiteral("5000"));
    window->actualLoadEdit->setText(QStringLiteral("4000"));
    ASSERT_TRUE(window->recalculateButton->isEnabled());
    clearLog();
    release(ServiceButton::Recalculate);
    // A real button reports released and then clicked. Calling both handlers shows that one press
    // still leads to one write.
    window->onButtonClicked(ServiceButton::Recalculate);
    EXPECT_FALSE(window->recalculateButton->isEnabled());
    tick();

    const auto written = writes();
    ASSERT_EQ(written.size(), 1);
    // Structure 1 is written with length 0x31 = 49, one more than the 48 bytes of the record.
    EXPECT_EQ(toHex(written[0].header), toHex(hex("0B 02 01 01 00 31 00 15 0D 0A")));
    // Built from the record as it was read, with one nominal and the marker changed; comparing the
    // whole frame shows that the other values are written back untouched.
    records::TLuvaNormir expected = normir;
    expected.Modes[1].Nominal[0] = 26000;
    expected.Marker[0] = 0;
    expected.Marker[1] = 0;
    expected.Marker[2] = 1;
    const QByteArray expectedBytes(reinterpret_cast<const char*>(&expected), sizeof expected);
    EXPECT_EQ(toHex(written[0].frame), toHex(device::LuvaStructureFrame(expectedBytes)));
    EXPECT_EQ(toHex(written[0].frame.mid(40, 3)), toHex(hex("00 00 01")));
    // The status is checked first, with the monitoring request.
    settle();
    ASSERT_FALSE(luva.requests().isEmpty());
    EXPECT_EQ(toHex(luva.requests()[0].header), toHex(hex("0B 03 01 00 00 00 A2 01 0D 0A")));
    EXPECT_EQ(luva.normir().Modes[1].Nominal[0], 26000);

    // The next tick reads the record back.
    clearLog();
    tick();
    EXPECT_EQ(requestsOf(device::kLuvaOpRead).size(), 1);
    EXPECT_EQ(window->nominalEdit->text(), QStringLiteral("26000"));
}

// The write's reply is not examined, but a write the link lost is said so and the record keeps its
// old nominal.
TEST_F(LuvaServiceModeTest, RecalculationWriteThatTheLinkLosesIsReported)
{
    setDevice(0x03);
    open();
    tick();
    const QString before = window->nominalEdit->text();
    // With 25000 required, 20000 would stretch the span by a quarter. The new nominal would
    // therefore differ from the old one, and the comparison at the end means something.
    window->actualLoadEdit->setText(QStringLiteral("20000"));
    release(ServiceButton::Recalculate);
    // Silence withholds the reply but still lets the device log the request, so one write is seen
    // below although the program takes it as lost.
    luva.addFault(sim::FaultRule::On(sim::Fault::Silence, device::kLuvaOpWrite));
    prompts.expectMessage(
        QStringLiteral("Нет связис прибором. Данные не записаны. Проверьте связь. Перезапустите программу."));
    tick();
    EXPECT_EQ(writes().size(), 1);
    EXPECT_FALSE(window->serviceTimer->isActive());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(QString::number(editor->normir.Modes[0].Nominal[0]), before);
}

// 1000 + (60000 - 1000) * 5000 / 4000 = 74750, more than the 65535 a 16-bit code can hold. The
// refusal comes before the tick's own poll, so the log stays empty, and the timer is left running.
TEST_F(LuvaServiceModeTest, RecalculationThatWouldNotFitIsRefusedAndNothingIsSent)
{
    setDevice(0x03);
    records::TLuvaNormir normir = sim::LuvaDevice::DefaultNormir();
    normir.Modes[0].Zero[0] = 1000;
    normir.Modes[0].Nominal[0] = 60000;
    luva.setNormir(normir);
    records::TLuvaSettings settings = luva.settings();
    settings.Gruz1 = 5000.0f;
    luva.setSettings(settings);
    open();
    tick();
    window->actualLoadEdit->setText(QStringLiteral("4000"));
    release(ServiceButton::Recalculate);
    clearLog();
    prompts.expectMessage(QStringLiteral(
        "Значение \"100%\" после пересчёта (74750) вне диапазона 0..65535! Пересчёт не произведён."));
    tick();
    settle();
    EXPECT_TRUE(luva.requests().isEmpty());
    EXPECT_EQ(luva.normir().Modes[0].Nominal[0], 60000);
    EXPECT_TRUE(window->serviceTimer->isActive());
}

TEST_F(LuvaServiceModeTest, ZeroRealLoadIsRefusedWithTheMessageAndNoExchange)
{
    setDevice(0x03);
    open();
    tick();
    window->actualLoadEdit->setText(QStringLiteral("0"));
    EXPECT_FALSE(window->recalculateButton->isEnabled());
    prompts.expectMessage(kZeroLoad);
    // The disabled button could not be pressed, so its handler is called directly: the refusal
    // must not rest on the button's state alone.
    release(ServiceButton::Recalculate);
    clearLog();
    tick();
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_EQ(requestsOf(device::kLuvaOpStatus).size(), 1); // the tick's own poll, not a write's check
}

struct SelectionCase {
    const char* name;
    std::uint8_t sensors;
    std::int8_t configuration;
    QList<int> shown; // sensor numbers from 1, after entry and after each press
};

class LuvaServiceSelection : public LuvaServiceModeTest, public ::testing::WithParamInterface<SelectionCase>
{
};

// Each round looks at one tick: which sensor its service command names and which code the label
// then shows.
TEST_P(LuvaServiceSelection, SensorSelectionVisitsOnlyEnabledSensors)
{
    const SelectionCase c = GetParam();
    setDevice(c.sensors, c.configuration);
    open();
    QList<int> shown;
    for (int i = 0; i < c.shown.size(); ++i) {
        // The first round checks the sensor chosen by the entry; a press comes before each later
        // one.
        if (i > 0)
            release(ServiceButton::SelectSensor);
        clearLog();
        tick();
        const QList<QByteArray> polls = requestsOf(device::kLuvaOpService);
        ASSERT_EQ(polls.size(), 1);
        // Byte 3 of the service command is the sensor counted from 0. The label must show the same
        // sensor with its code, 10000 plus its number, so command and display cannot drift apart
        // unnoticed.
        const int sensor = polls[0].at(3) + 1;
        EXPECT_EQ(window->liveCodeLabel->text(), QStringLiteral("1  Д%1:%2").arg(sensor).arg(10000 + sensor));
        shown << sensor;
    }
    EXPECT_EQ(shown, c.shown);
}

// Mask 0x0C has bits 2 and 3 set, so the choice alternates between sensors 3 and 4. With mask 0x0F
// and configuration 1, sensor 2 is passed over although its bit is set, and after sensor 4 the
// choice returns to 1.
INSTANTIATE_TEST_SUITE_P(Settings, LuvaServiceSelection,
                         ::testing::Values(SelectionCase{"OnlyThreeAndFour", 0x0C, 0, {3, 4, 3, 4}},
                                           SelectionCase{"PistonRodAllFour", 0x0F, 1, {1, 3, 4, 1}}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(LuvaServiceModeTest, TakeIsNotSentWhileTheDeviceReportsAnError)
{
    setDevice(0x03);
    luva.setError(0x01, 7);
    open();
    tick();
    EXPECT_EQ(window->liveCodeLabel->text(), QStringLiteral("E-7"));
    clearLog();
    // Both takes are pressed during the error, and neither may reach the device in the tick that
    // follows.
    release(ServiceButton::TakeZero);
    release(ServiceButton::TakeNominal);
    tick();
    EXPECT_EQ(takes(device::kLuvaActionTakeZero), 0);
    EXPECT_EQ(takes(device::kLuvaActionTakeNominal), 0);

    // Once the error is gone, the zero is taken first and the normalisation read again.
    luva.setError(0, 0);
    tick();
    // Two presses before one tick are served one per tick, the zero first. The log is not cleared
    // between the two ticks, so the last counts cover both of them.
    release(ServiceButton::TakeZero);
    release(ServiceButton::TakeNominal);
    clearLog();
    tick();
    EXPECT_EQ(takes(device::kLuvaActionTakeZero), 1);
    EXPECT_EQ(takes(device::kLuvaActionTakeNominal), 0);
    // The take travels in the tick's first service command: service on, sensor 0, action 1, no
    // outputs.
    EXPECT_EQ(toHex(requestsOf(device::kLuvaOpService).value(0)),
              toHex(device::LuvaServiceRequest(1, 0, 1, 0)));
    tick();
    EXPECT_EQ(takes(device::kLuvaActionTakeNominal), 1);
    EXPECT_EQ(requestsOf(device::kLuvaOpRead).size(), 1);
}

// The new mode is noticed in the tick's status, and the same tick then runs the entry. The
// normalisation is not among its four requests, so the fields of mode 2 are checked after one more
// tick.
TEST_F(LuvaServiceModeTest, ModeChangeReportedByTheDeviceRunsTheWholeEntryAgain)
{
    setDevice(0x03);
    open();
    tick();
    luva.setMode(1);
    clearLog();
    tick();
    const QList<QByteArray> heads = requestHeads();
    // The tick's status, then the entry: service on, status, settings.
    EXPECT_EQ(heads, (QList<QByteArray>{hex("0B 03 01"), hex("0B 04 01"), hex("0B 03 01"), hex("0B 01 02")}));
    EXPECT_EQ(window->state().currentMode, 1);
    tick();
    EXPECT_EQ(window->modeLabel->text(), QStringLiteral("2"));
    EXPECT_EQ(window->zeroEdit->text(), QString::number(luva.normir().Modes[1].Zero[0]));
}

// Ten failures in a row stop the timer, and one good tick sets the count back to 0. Nine failures,
// a good tick and nine more therefore leave it running although eighteen ticks have failed; the
// tenth of the second run stops it and raises the message.
TEST_F(LuvaServiceModeTest, TenLinkErrorsInARowStopTheTickNineThenAGoodOneResetTheCount)
{
    setDevice(0x03);
    open();
    tick(); // the normalisation read
    // The last argument is the number of requests the fault strikes, so the tenth status is
    // answered again.
    luva.addFault(sim::FaultRule::On(sim::Fault::Silence, device::kLuvaOpStatus, -1, 9));
    for (int i = 0; i < 9; ++i)
        tick();
    EXPECT_EQ(window->state().tickFailures, 9);
    tick(); // a good one
    EXPECT_EQ(window->state().tickFailures, 0);
    luva.addFault(sim::FaultRule::On(sim::Fault::Silence, device::kLuvaOpStatus, -1, 10));
    for (int i = 0; i < 9; ++i)
        tick();
    EXPECT_TRUE(window->serviceTimer->isActive());
    prompts.expectMessage(kTickFailed);
    window->onTick();
    EXPECT_FALSE(window->serviceTimer->isActive());
    EXPECT_TRUE(window->isVisible());
}

// Unlike a take, a relay box sends its service command from the click itself, without waiting for
// a tick. The outputs travel as a bit mask, so the second box alone gives 0x02.
TEST_F(LuvaServiceModeTest, RelayBoxesSendTheOutputsAtOnce)
{
    setDevice(0x03);
    open();
    EXPECT_TRUE(window->outputBoxes[0]->isVisible());
    EXPECT_TRUE(window->outputBoxes[1]->isVisible());
    // The window has more output boxes than this device uses; those past the second stay hidden.
    for (int k = 2; k < windows::kServiceOutputs; ++k)
        EXPECT_FALSE(window->outputBoxes[k]->isVisible()) << k;
    clearLog();
    window->outputBoxes[1]->click();
    ASSERT_EQ(requestsOf(device::kLuvaOpService).size(), 1);
    EXPECT_EQ(toHex(requestsOf(device::kLuvaOpService)[0]), toHex(device::LuvaServiceRequest(1, 0, 0, 0x02)));
    EXPECT_TRUE(window->windowTitle().isEmpty());
    luva.addFault(sim::FaultRule::On(sim::Fault::DropConnection));
    form->tcpClient->Disconnect();
    // With the link closed, the click is reported in the caption and not in a message box.
    window->outputBoxes[0]->click();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Нет ответа!"));
}

struct CloseCase {
    const char* name;
    bool entryFails;
};

class LuvaServiceClose : public LuvaServiceModeTest, public ::testing::WithParamInterface<CloseCase>
{
};

// Closing pauses the main buttons, ends the connection and switches the service mode off, unless the
// entry failed (the device never came into it).
TEST_P(LuvaServiceClose, ClosingSendsServiceOffUnlessTheEntryFailed)
{
    const CloseCase c = GetParam();
    setDevice(0x03);
    if (c.entryFails) {
        luva.addFault(sim::FaultRule::On(sim::Fault::Silence, device::kLuvaOpStatus));
        prompts.expectMessage(kEntryFailed);
        // A true result means that the entry failed; a false one, as with unconfigured settings,
        // leaves the window usable.
        EXPECT_TRUE(service->EnterServiceMode());
        EXPECT_FALSE(form->panelEnabled());
        window->show(); // opened later without a connection, as the main window allows
    } else {
        open();
        tick();
    }
    clearLog();
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->serviceTimer->isActive());
    EXPECT_EQ(requestsOf(device::kLuvaOpService).size(), c.entryFails ? 0 : 1);
    if (!c.entryFails) {
        EXPECT_EQ(toHex(requestsOf(device::kLuvaOpService).value(0)),
                  toHex(hex("0B 04 02 00 00 00 00 4F 0D 0A")));
    }
    EXPECT_FALSE(form->panelEnabled());
    EXPECT_TRUE(form->restartPauseTimer->isActive());
    // isEnabledTo() asks for the button's own state and leaves the paused panel out of account;
    // isEnabled() would be false for as long as the panel is disabled.
    EXPECT_TRUE(form->serviceButton->isEnabledTo(form->mainPanel));
    EXPECT_FALSE(form->isConnected());
    // Ends the pause by hand, so the test does not have to wait for the timer.
    form->onRestartPauseTick();
    EXPECT_TRUE(form->panelEnabled());
}

INSTANTIATE_TEST_SUITE_P(Entries, LuvaServiceClose,
                         ::testing::Values(CloseCase{"AfterGoodEntry", false},
                                           CloseCase{"AfterFailedEntry", true}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A trace listener with its "Proverka" window on a port of the test's own.
TEST_F(LuvaServiceModeTest, ShowingRelaysAndClosingSendTheirTraceWords)
{
    setDevice(0x03);
    QTcpServer server;
    // Port 0 lets the system pick a free port, so the test does not depend on a fixed one.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    form->traceMirror->setPort(server.serverPort());
    QWidget listener;
    listener.setWindowTitle(QStringLiteral("Proverka"));
    listener.show();
    form->traceMirror->send(QStringLiteral("opens")); // dropped: the mirror connection is being made
    QTcpSocket* peer = nullptr;
    testsupport::WaitUntil([&] {
        if (server.hasPendingConnections())
            peer = server.nextPendingConnection();
        return peer != nullptr;
    });
    ASSERT_NE(peer, nullptr);
    open();
    window->outputBoxes[0]->click();
    window->close();
    // TCP keeps no borders between messages, so the three words are expected as one run of bytes;
    // they may arrive in pieces, which is why the loop below adds up what it reads.
    const QByteArray expected("WiFiServiceOnWiFiRelesWiFiServiceOff");
    QByteArray got;
    testsupport::WaitUntil([&] {
        got += peer->readAll();
        return got.endsWith(expected);
    });
    // The main window's start word may come first.
    EXPECT_TRUE(got.endsWith(expected)) << got.toStdString();
    EXPECT_EQ(got.count("WiFiServiceOff"), 1);
}

TEST_F(LuvaServiceModeTest, ClosingWaitsForTheExchangeInProgress)
{
    setDevice(0x03);
    open();
    tick();
    clearLog();
    {
        // Marks an exchange as running until the end of this block. close() is refused meanwhile:
        // the window stays, nothing is sent and the connection is kept. The second close(), after
        // the block, goes through.
        platform::LinkBusy exchange;
        window->close();
        EXPECT_TRUE(window->isVisible());
    }
    EXPECT_TRUE(requestsOf(device::kLuvaOpService).isEmpty());
    EXPECT_TRUE(form->isConnected());
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(requestsOf(device::kLuvaOpService).size(), 1);
}

TEST_F(LuvaServiceModeTest, FailedEntryKeepsTheWindowClosedAndTheButtonUsable)
{
    setDevice(0x03);
    // The silence strikes the settings read, the last step of the entry, when service on has
    // already been sent. That is why the last service command checked below is service off.
    luva.addFault(sim::FaultRule::On(sim::Fault::Silence, device::kLuvaOpRead));
    prompts.expectMessage(kEntryFailed);
    clearLog();
    form->openServiceMode();
    EXPECT_EQ(modals, 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(form->serviceButton->isEnabledTo(form->mainPanel));
    EXPECT_FALSE(form->panelEnabled());
    EXPECT_TRUE(form->restartPauseTimer->isActive());
    ASSERT_FALSE(requestsOf(device::kLuvaOpService).isEmpty());
    EXPECT_EQ(toHex(requestsOf(device::kLuvaOpService).last()), toHex(hex("0B 04 02 00 00 00 00 4F 0D 0A")));
    EXPECT_TRUE(window->state().entryFailed);
}

TEST_F(LuvaServiceModeTest, WithoutAConnectionTheWindowOpensOnlyWhenTheLastEntryDidNotFail)
{
    setDevice(0x03);
    luva.addFault(sim::FaultRule::On(sim::Fault::Silence, device::kLuvaOpRead));
    prompts.expectMessage(kEntryFailed);
    form->openServiceMode();
    ASSERT_TRUE(window->state().entryFailed);
    // The connection has outlived the failed entry, and this call toggles it, so here it
    // disconnects.
    form->connectOrDisconnect();
    ASSERT_FALSE(form->isConnected());
    form->onRestartPauseTick();

    clearLog();
    form->openServiceMode();
    EXPECT_EQ(modals, 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(form->serviceButton->isEnabled());
    EXPECT_TRUE(luva.requests().isEmpty());

    // A complete entry clears the flag; without a connection the window then opens.
    luva.clearFaults();
    form->connectOrDisconnect();
    ASSERT_TRUE(form->isConnected());
    open();
    ASSERT_FALSE(window->state().entryFailed);
    window->close();
    // Closing the window ends the connection already; since the call is a toggle, making it
    // without this check would connect again.
    if (form->isConnected())
        form->connectOrDisconnect();
    form->onRestartPauseTick();
    const int before = modals;
    form->openServiceMode();
    EXPECT_EQ(modals, before + 1);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(LuvaServiceModeTest, UnconfiguredSettingsShowE13AndBadChecksNameTheirStructure)
{
    records::TLuvaSettings settings = sim::LuvaDevice::DefaultSettings();
    settings.Flags = 0x00;
    luva.setSettings(settings);
    // The entry is called directly, without opening the window. Settings that are not configured
    // do not count as a failed entry: the result is false and the timer runs.
    EXPECT_FALSE(service->EnterServiceMode());
    EXPECT_EQ(window->liveCodeLabel->text(), QStringLiteral("E - 13"));
    EXPECT_TRUE(window->serviceTimer->isActive());

    // A reply with a bad check is treated differently from a missing one: the caption names the
    // damaged structure, Oper for the status and Regim for the settings, and the timer keeps
    // running.
    luva.addFault(sim::FaultRule::On(sim::Fault::BadCrc, device::kLuvaOpStatus));
    service->EnterServiceMode();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ошибка CRC! Oper"));
    EXPECT_TRUE(window->serviceTimer->isActive()) << "the tick enters again";

    // Structure 2 limits the fault to the settings read. Damaged settings raise a message as well
    // as the caption, which a damaged status does not.
    luva.addFault(sim::FaultRule::On(sim::Fault::BadCrc, device::kLuvaOpRead, 2));
    prompts.expectMessage(kNotLoaded);
    service->EnterServiceMode();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ошибка CRC! Regim"));
    EXPECT_TRUE(window->serviceTimer->isActive());
}

// A damaged status in an entry leaves the window polling: its caption says so, nothing of a mode is offered,
// and the next tick enters again and shows the device's mode.
TEST_F(LuvaServiceModeTest, ADamagedEntryStatusKeepsTheWindowPollingAndTheNextTickEntersAgain)
{
    setDevice(0x03);
    open();
    tick();
    ASSERT_FALSE(window->zeroEdit->text().isEmpty());

    // The device switches to mode 2; the tick's status is good, the entry's (the second) fails its check.
    luva.setMode(1);
    sim::FaultRule fault = sim::FaultRule::On(sim::Fault::BadCrc, device::kLuvaOpStatus);
    // Letting one status pass allows the tick to see the mode change; the next one, read by the
    // entry that follows, is the damaged one.
    fault.skip = 1;
    luva.addFault(fault);
    tick();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ошибка CRC! Oper"));
    testsupport::ExpectNothingOfAModeOffered(*window);

    // A press that arrives anyway takes nothing; the next tick enters again and offers mode 2.
    release(ServiceButton::TakeZero);
    clearLog();
    tick();
    for (const QByteArray& command : requestsOf(device::kLuvaOpService))
        EXPECT_NE(static_cast<std::uint8_t>(command.at(4)), device::kLuvaActionTakeZero) << toHex(command).toStdString();
    EXPECT_EQ(window->state().currentMode, 1);
    EXPECT_TRUE(window->takeZeroButton->isEnabled());
    EXPECT_TRUE(window->selectSensorButton->isEnabled());
    // The tick that entered again did not read the normalisation, so the values of mode 2 need one
    // more tick.
    tick();
    EXPECT_EQ(window->modeLabel->text(), QStringLiteral("2"));
    EXPECT_EQ(window->zeroEdit->text(), QString::number(luva.normir().Modes[1].Zero[0]));
    EXPECT_TRUE(prompts.messages().isEmpty());
}

// Adds the check shared by the settings-failure tests: the caption names the settings, and the
// window offers nothing that depends on a mode.
class LuvaServiceSettingsFault : public LuvaServiceModeTest
{
protected:
    void expectNothingOfAModeOffered()
    {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Ошибка CRC! Regim"));
        testsupport::ExpectNothingOfAModeOffered(*window);
    }
};

TEST_F(LuvaServiceSettingsFault, FailedReentrySaysSoOnceOffersNothingAndEntersAgainOnTheNextTick)
{
    setDevice(0x03);
    open();
    tick();
    window->actualLoadEdit->setText(QStringLiteral("4000"));
    ASSERT_FALSE(window->zeroEdit->text().isEmpty());
    ASSERT_TRUE(window->recalculateButton->isEnabled());

    // The device switches to mode 2, and its settings fail their check twice.
    luva.setMode(1);
    // Two strikes on structure 2 damage the entry of this tick and that of the next one; the third
    // entry reads good settings. One message is announced for both failures.
    luva.addFault(sim::FaultRule::On(sim::Fault::BadCrc, device::kLuvaOpRead, 2, 2));
    prompts.expectMessage(kNotLoaded);
    tick();
    ASSERT_EQ(prompts.messages().size(), 1);
    expectNothingOfAModeOffered();

    // Presses that arrive anyway take nothing; the next tick enters again without a further box.
    release(ServiceButton::TakeZero);
    release(ServiceButton::Recalculate);
    clearLog();
    tick();
    const QList<QByteArray> heads = requestHeads();
    // The tick's status, then the entry: service on, status, settings; no normalisations, no take.
    EXPECT_EQ(heads, (QList<QByteArray>{hex("0B 03 01"), hex("0B 04 01"), hex("0B 03 01"), hex("0B 01 02")}));
    EXPECT_EQ(prompts.messages().size(), 1);
    expectNothingOfAModeOffered();

    // A good read ends the run: mode 2 is offered and shown.
    tick();
    EXPECT_EQ(window->state().currentMode, 1);
    EXPECT_TRUE(window->takeZeroButton->isEnabled());
    EXPECT_TRUE(window->selectSensorButton->isEnabled());
    // The actual load typed before the failure still counts, so the recalculation is offered again
    // once the settings have been read.
    EXPECT_TRUE(window->recalculateButton->isEnabled());
    tick();
    EXPECT_EQ(window->modeLabel->text(), QStringLiteral("2"));
    EXPECT_EQ(window->zeroEdit->text(), QString::number(luva.normir().Modes[1].Zero[0]));
    EXPECT_EQ(window->liveCodeLabel->text(), QStringLiteral("2  Д1:10001"));
    EXPECT_EQ(prompts.messages().size(), 1);

    // A later failure starts a new run, with its own message.
    luva.setMode(0);
    luva.addFault(sim::FaultRule::On(sim::Fault::BadCrc, device::kLuvaOpRead, 2, 1));
    prompts.expectMessage(kNotLoaded);
    tick();
    EXPECT_EQ(prompts.messages().size(), 2);
    expectNothingOfAModeOffered();
}

TEST_F(LuvaServiceSettingsFault, FailedFirstEntryOpensAWindowThatEntersAgainOnItsTick)
{
    setDevice(0x03);
    luva.addFault(sim::FaultRule::On(sim::Fault::BadCrc, device::kLuvaOpRead, 2, 1));
    prompts.expectMessage(kNotLoaded);
    open();
    // A failed check of the settings does not set the flag that would keep the window from opening
    // later without a connection.
    EXPECT_FALSE(window->state().entryFailed);
    expectNothingOfAModeOffered();

    // The device stays in its mode: the tick enters again all the same, and reads the settings.
    tick();
    EXPECT_TRUE(window->takeZeroButton->isEnabled());
    tick();
    EXPECT_EQ(window->zeroEdit->text(), QString::number(luva.normir().Modes[0].Zero[0]));
    EXPECT_EQ(window->liveCodeLabel->text(), QStringLiteral("1  Д1:10001"));
    EXPECT_EQ(prompts.messages().size(), 1);
}

} // namespace
