/*
 * Runs the program's service mode tick by tick against a simulated device and checks the commands
 * sent, the window's fields and the buffers behind them. The fixture loads the device with numbers
 * that tell which mode and sensor a shown value came from. connected() stretches the timer so that
 * it stays out of the way, enter() makes the entry and shows the window, and tick() runs one
 * round; a button release takes effect in the next tick. Modes count from 0 on the link and from 1
 * on screen; mode m has its record in block m + 1, while block 0 holds the normalisations.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <cstring>
#include <optional>

#include "device/ParamBlockExchange.h"
#include "device/ZrtLink.h"
#include "platform/LinkBusy.h"
#include "tests/zrt_wifi/MainWindowFixture.h"
#include "testsupport/ServiceWindowChecks.h"
#include "zrt_wifi/ServiceMode.h"

using testsupport::hex;
using windows::ServiceButton;

namespace
{

// The command a regular closing of the service window sends; tests look for it to tell such a
// closing from one after a failed entry.
const QByteArray kRestart = hex("0B 05 01 00 00 00 00 5C 0D 0A");
const QString kAdjuster = QStringLiteral("Иванов И.И.");

// Bytes 0 to 62 of a live status: mode, outputs and the four sensors' ADC codes.
QByteArray statusBytes(int mode, std::array<std::uint16_t, 4> adc = {}, std::uint8_t outputs = 0)
{
    // The codes lie low byte first from byte 7 on, two bytes to a sensor: 5000 is 0x1388, so
    // sensor 1 gives 0x88 in byte 7 and 0x13 in byte 8.
    QByteArray s(device::kStatusSize - 1, '\0');
    s[1] = static_cast<char>(outputs);
    s[6] = static_cast<char>(mode);
    for (int i = 0; i < 4; ++i) {
        s[7 + 2 * i] = static_cast<char>(adc[i] & 0xFF);
        s[8 + 2 * i] = static_cast<char>(adc[i] >> 8);
    }
    return s;
}

// Reads a signed 16-bit value, low byte first. The bytes pass through an unsigned type, or a low
// byte above 0x7F would be sign-extended and spoil the high one: F8 2A must give 11000.
std::int16_t s16(QByteArrayView bytes, int offset)
{
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[offset]) |
                                     (static_cast<std::uint8_t>(bytes[offset + 1]) << 8));
}

class ServiceModeTest : public zrttest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Every mode configured with capacity 10.0; sensor s of mode m: zero 1000 + 100 m + s,
        // nominal 11000 + 100 m + s.
        records::TRecorderImage image;
        // Block 0 holds 16 bytes for each mode, four zeros and then four nominals. Mode 1, sensor
        // index 1 has its zero 1101 at byte 18 and its nominal 11101 at byte 26.
        for (int m = 0; m < 4; ++m) {
            const std::size_t record = records::TRecorderImage::blockOffset(m + 1);
            image.put<float>(record + 2, 10.0f);
            image.put<std::uint8_t>(record + 21, 0x80);
            // A mark that shows which record was loaded: 0xA1 in the mode buffer can only come
            // from mode 1.
            image.put<std::uint8_t>(record + 100, static_cast<std::uint8_t>(0xA0 + m)); // tells them apart
            for (int s = 0; s < 4; ++s) {
                image.put<std::int16_t>(16 * m + 2 * s, static_cast<std::int16_t>(1000 + 100 * m + s));
                image.put<std::int16_t>(16 * m + 8 + 2 * s, static_cast<std::int16_t>(11000 + 100 * m + s));
            }
        }
        device.setImage(image);
        device.setStatus(statusBytes(0, {5000, 6000, 7000, 8000}));
    }

    void TearDown() override
    {
        // The window belongs to program, so it is hidden and the prompts are dropped before the
        // base class takes the program down.
        if (window)
            window->hide();
        prompts.reset();
        MainWindowFixture::TearDown();
    }

    // Connected, the service window's ticks and waits left to the tests.
    zrt::MainWindow& connected()
    {
        zrt::MainWindow& f = connectedForm();
        f.tcpClient->readTimeoutMs = testsupport::kReplyTimeoutMs;
        window = &program->serviceNormalisationWindow();
        // An hour is far longer than a test takes, so no tick comes on its own, while isActive()
        // still tells whether the program wants the timer to run.
        window->serviceTimer->setInterval(60 * 60 * 1000); // the tests run the ticks
        program->serviceMode().waits = {0, 0, 0, 0, 0};
        return f;
    }

    // Connected, the service mode entered and its window shown.
    zrt::MainWindow& open()
    {
        zrt::MainWindow& f = connected();
        enter();
        return f;
    }

    // The service mode entered and its window shown, on the connection there is.
    void enter()
    {
        // Starts a new list of prompts, so the message counts of a test begin at the entry.
        prompts.emplace();
        // False does not mean that the mode was loaded: an entry whose record came back damaged
        // returns it as well. The tests look at the window to learn how the entry went.
        EXPECT_FALSE(program->serviceMode().EnterServiceMode());
        window->show();
    }

    // One service tick; the timer runs again unless the tick left it off.
    void tick() { window->onTick(); }

    // mark() and since() bracket a step: the log only grows in these tests, so what lies behind
    // the mark was sent by that step.
    qsizetype mark() const { return device.requests().size(); }
    QList<sim::ZrtDevice::Request> since(qsizetype from) const { return device.requests().mid(from); }
    // Keeps the order but returns only the header fields; a test that needs the data frame goes
    // through the requests itself.
    static QList<device::TRequestHeader> withOperation(const QList<sim::ZrtDevice::Request>& requests,
                                                       std::uint8_t operation)
    {
        QList<device::TRequestHeader> out;
        for (const auto& r : requests)
            if (r.fields().operation == operation)
                out << r.fields();
        return out;
    }

    // Set by connected() and owned by program; null until then, which TearDown() checks.
    windows::ServiceNormalisationWindow* window = nullptr;
    std::optional<testsupport::Prompts> prompts;
};

TEST_F(ServiceModeTest, EntryReadsStatusAndModeRecordThenTickShowsTheSelectedSensor)
{
    device.setStatus(statusBytes(1, {5000, 31245, 7000, 8000}));
    connected();
    // The output byte of the last entry must go out with the next service command and appear in
    // the boxes, so it is set before entering.
    window->state().entryOutputByte = 0x05; // the outputs of the last entry
    const qsizetype from = device.requests().size();
    enter();
    const auto entry = since(from);
    // Handshake requests come before; the entry: service command, status, mode record of mode 1.
    ASSERT_GE(entry.size(), 3);
    // The entry is taken from the end of the log, because the number of handshake requests before
    // it is not fixed here.
    const qsizetype e = entry.size() - 3;
    EXPECT_EQ(entry[e].header, device::ServiceRequest(0, device::kServiceSelect, 0x05));
    EXPECT_EQ(entry[e + 1].header, device::StatusRequest(device::kStatusPlainArg));
    // The status reports mode 1, so the record is read from block 2; the status therefore has to
    // come before the record.
    EXPECT_EQ(entry[e + 2].header, device::ReadBlockRequest(2));
    EXPECT_EQ(static_cast<std::uint8_t>(program->parameterEditor().ModeBuffer[100]), 0xA1);
    EXPECT_TRUE(window->serviceTimer->isActive());
    EXPECT_EQ(window->outputsFromBoxes(), 0x05);

    const qsizetype t = mark();
    tick();
    const auto ticked = since(t);
    // The first tick also reads block 0, since the entry has not loaded the normalisations.
    ASSERT_EQ(ticked.size(), 3);
    EXPECT_EQ(ticked[0].header, device::ReadBlockRequest(0));
    EXPECT_EQ(ticked[1].header, device::ServiceRequest(0, device::kServiceSelect, 0x05));
    EXPECT_EQ(ticked[2].header, device::StatusRequest(device::kStatusPlainArg));
    // Mode 1, sensor index 0: zero 1000 + 100, nominal 11000 + 100, and the delta is their
    // difference.
    EXPECT_EQ(window->zeroEdit->text(), QStringLiteral("1100"));
    EXPECT_EQ(window->nominalEdit->text(), QStringLiteral("11100"));
    EXPECT_EQ(window->deltaEdit->text(), QStringLiteral("10000"));
    EXPECT_EQ(window->requiredLoadEdit->text(), QStringLiteral("10,0"));
    EXPECT_EQ(window->modeLabel->text(), QStringLiteral("2"));
    EXPECT_EQ(window->liveCodeLabel->text(), QStringLiteral("2  Д1:5000"));

    // The release alone changes nothing on screen; the tick after it selects sensor 2 and shows
    // its code 31245 and zero 1101.
    window->onButtonReleased(ServiceButton::SelectSensor);
    tick();
    EXPECT_EQ(window->liveCodeLabel->text(), QStringLiteral("2  Д2:31245"));
    EXPECT_EQ(window->zeroEdit->text(), QStringLiteral("1101"));
    EXPECT_TRUE(window->serviceTimer->isActive());
}

struct RecalculationCase {
    const char* name;
    const char* actualLoad;
    std::optional<int> written; // the nominal in the write; none: refused, nothing written
};

// Lets GoogleTest print the case by its name and not as raw bytes. It is found through the type's
// namespace and so has to stay beside the struct.
void PrintTo(const RecalculationCase& c, std::ostream* os)
{
    *os << c.name;
}

class ServiceRecalculation : public ServiceModeTest, public ::testing::WithParamInterface<RecalculationCase>
{
};

TEST_P(ServiceRecalculation, WritesTheScaledNominalWithVersionAndNameOrRefusesIt)
{
    const RecalculationCase& c = GetParam();
    // Repeats the fixture's values for mode 1, sensor 1, so the numbers the results depend on can
    // be read here. It must come before the first tick, which loads block 0.
    records::TRecorderImage image = device.image();
    image.put<std::int16_t>(0, 1000);
    image.put<std::int16_t>(8, 11000);
    device.setImage(image);
    open();
    tick(); // loads the normalisations and shows sensor 1 of mode 1
    ASSERT_EQ(window->zeroEdit->text(), QStringLiteral("1000"));
    ASSERT_EQ(window->requiredLoadEdit->text(), QStringLiteral("10,0"));
    window->actualLoadEdit->setText(QString::fromLatin1(c.actualLoad));
    EXPECT_TRUE(window->recalculateButton->isEnabled());
    window->onButtonReleased(ServiceButton::Recalculate);

    // Queued before the tick, because the box opens inside it.
    if (!c.written)
        prompts->expectMessage(); // the refusal
    const qsizetype from = mark();
    tick();
    const auto writes = withOperation(since(from), device::kOpWrite);
    if (!c.written) {
        EXPECT_TRUE(writes.isEmpty());
        ASSERT_EQ(prompts->messages().size(), 1);
        EXPECT_TRUE(prompts->messages().front().contains(QStringLiteral("Пересчёт не произведён")));
        // A refusal must leave both copies alone, the block in the device and the program's own
        // buffer; otherwise the next write could carry the refused value.
        EXPECT_EQ(s16(device.block(0), 8), 11000);
        EXPECT_EQ(s16(QByteArrayView(
                          reinterpret_cast<const char*>(program->parameterEditor().NormBuffer.data()), 256),
                      8),
                  11000);
        return;
    }
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes[0].subCommand, device::kWriteNormalisation);
    EXPECT_EQ(writes[0].block, 0);
    EXPECT_EQ(writes[0].length, device::kNamedFrameLength);
    QByteArray frame;
    for (const auto& r : since(from))
        if (r.fields().operation == device::kOpWrite)
            frame = r.frame;
    // Four bytes of head, 288 of data and three that close the frame. The data is the 256-byte
    // block followed by a 32-byte name.
    ASSERT_EQ(frame.size(), 4 + 288 + 1 + 2);
    const QByteArray data = frame.mid(4, 288);
    EXPECT_EQ(s16(data, 8), *c.written);
    EXPECT_EQ(s16(data, 0), 1000); // the zero stays
    // Bytes 72 to 74 lie behind the 64 bytes of normalisations for four modes and carry the
    // version with each write.
    EXPECT_EQ(static_cast<std::uint8_t>(data[72]), 4);
    EXPECT_EQ(static_cast<std::uint8_t>(data[73]), 3);
    EXPECT_EQ(static_cast<std::uint8_t>(data[74]), 0);
    EXPECT_EQ(data.mid(256), device::NameField(kAdjuster));
    EXPECT_EQ(device.lastName(), device::NameField(kAdjuster));
    EXPECT_EQ(s16(device.block(0), 8), *c.written);

    // The program reads the block again after a write, so the field shows what the device stored.
    tick(); // the block is read back
    EXPECT_EQ(window->nominalEdit->text(), QString::number(*c.written));
}

// The new nominal is zero + (nominal - zero) * required / actual. With 1000, 11000 and 10,0 a load
// of 8,0 gives 1000 + 12500 = 13500 and 12,5 gives 9000; -2,0 gives -49000, which is below the
// signed 16-bit range. The case names become part of the test names, so they must be unique and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    ZrtServiceMode, ServiceRecalculation,
    ::testing::Values(RecalculationCase{"TestLoadBelowNominal", "8,0", 13500},
                      RecalculationCase{"TestLoadAboveNominal", "12,5", 9000},
                      // 1000 + 10000 * 10: beyond the signed field; never stored as its low 16 bits
                      RecalculationCase{"ResultOutOfRange", "1,0", std::nullopt},
                      RecalculationCase{"ResultTooSmall", "-2,0", std::nullopt}),
    [](const ::testing::TestParamInfo<RecalculationCase>& i) { return std::string(i.param.name); });

TEST_F(ServiceModeTest, NominalLoadOfZeroRefusesTheRecalculationAndWritesNothing)
{
    const struct {
        const char* name;
        // The nominal load is zero in both cases; the flag shows that the refusal does not depend
        // on whether the mode is configured.
        std::uint8_t flagsA; // byte 21: bit 7 set when the mode is configured
    } cases[] = {{"configured", 0x80}, {"not configured", 0x00}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        records::TRecorderImage image = device.image();
        const std::size_t record = records::TRecorderImage::blockOffset(1);
        image.put<float>(record + 2, 0.0f);
        image.put<std::uint8_t>(record + 21, c.flagsA);
        device.setImage(image);
        open();
        tick();
        ASSERT_EQ(window->requiredLoadEdit->text(), QStringLiteral("0,0"));
        window->actualLoadEdit->setText(QStringLiteral("8,0"));
        // The button stays enabled, so the refusal has to come from the tick itself and not from
        // the control.
        ASSERT_TRUE(window->recalculateButton->isEnabled());
        window->onButtonReleased(ServiceButton::Recalculate);
        prompts->expectMessage(QStringLiteral("Значение в поле \"Номинальное нагрузка на датчик\" отсутствует или "
                                              "равно нулю! Пересчёт не будет произведён."));
        // open() gave this round its own prompts, and the mark limits the search to this tick, so
        // neither check sees the other case.
        const qsizetype from = mark();
        const QByteArray before = device.block(0);
        tick();
        EXPECT_TRUE(withOperation(since(from), device::kOpWrite).isEmpty());
        EXPECT_EQ(prompts->messages().size(), 1);
        EXPECT_EQ(device.block(0), before);
        window->hide();
        // Both rounds share one window; its state is put back to the defaults so that the second
        // starts like a first showing.
        window->state() = {};
    }
}

TEST_F(ServiceModeTest, NormalisationWriteWithoutAReplyIsReportedAndNotTaken)
{
    open();
    tick();
    // A copy, since the buffer itself is what the failed write must not change.
    const auto before = program->parameterEditor().NormBuffer;
    device.addFault(sim::FaultRule::On(sim::Fault::Silence, device::kOpWrite, -1, 1));
    window->actualLoadEdit->setText(QStringLiteral("8,0"));
    window->onButtonReleased(ServiceButton::Recalculate);
    prompts->expectMessage(QStringLiteral("Нет связи с прибором. Нормировка не записана."));
    tick();
    EXPECT_EQ(program->parameterEditor().NormBuffer, before);
    // The missing reply counts as one failed tick, which is below the limit, so the window goes on
    // polling.
    EXPECT_EQ(window->state().tickFailures, 1);
    EXPECT_TRUE(window->serviceTimer->isActive());
}

TEST_F(ServiceModeTest, SensorSelectionSkipsSensorsThatAreNotEnabledAndWrapsFromFourToOne)
{
    open();
    tick();
    // Sensor 2 is switched off. From sensor 1 the four presses must give 3, 4, 1 and 3: the gap is
    // skipped each time and 4 is followed by 1.
    window->state().sensorEnabled = {true, false, true, true};
    QList<int> shown;
    for (int press = 0; press < 4; ++press) {
        window->onButtonReleased(ServiceButton::SelectSensor);
        const qsizetype from = mark();
        tick();
        const auto services = withOperation(since(from), device::kOpService);
        ASSERT_EQ(services.size(), 1);
        // The service command carries the sensor counted from 0, the screen counts from 1.
        shown << services[0].subCommand + 1;
        // The codes of the fixture rise by 1000 a sensor, so 7000 can only belong to sensor 3;
        // label and command must agree.
        EXPECT_EQ(window->liveCodeLabel->text(),
                  QStringLiteral("1  Д%1:%2").arg(shown.back()).arg(5000 + 1000 * (shown.back() - 1)));
    }
    EXPECT_EQ(shown, (QList<int>{3, 4, 1, 3}));

    // No sensor enabled: the selection stays and the tick still ends.
    window->state().sensorEnabled = {};
    window->onButtonReleased(ServiceButton::SelectSensor);
    tick();
    // With nothing enabled the search has no target. It has to stop and keep sensor 3, where the
    // last press left it.
    EXPECT_EQ(window->state().selectedSensor, 3);
    EXPECT_TRUE(window->serviceTimer->isActive());
}

struct TakeCase {
    const char* name;
    ServiceButton button;
    bool deviceError;
    std::uint8_t action; // sent when there is no error
    // For sensor 2 of mode 0 the zero lies at byte 2 and the nominal at 8 + 2 = 10. The tests also
    // use the offset to tell the two apart: below 8 is a zero.
    int offset;          // where the device stores the code (mode 0, sensor 2)
};

void PrintTo(const TakeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ServiceTake : public ServiceModeTest, public ::testing::WithParamInterface<TakeCase>
{
};

TEST_P(ServiceTake, DeviceTakesTheLiveCodeUnlessItReportsAnError)
{
    const TakeCase& c = GetParam();
    open();
    tick();
    window->onButtonReleased(ServiceButton::SelectSensor);
    tick(); // sensor 2
    if (c.deviceError)
        device.setDeviceError(42);
    tick(); // the status with the error reaches the status buffer
    if (c.deviceError) {
        EXPECT_EQ(window->liveCodeLabel->text(), QStringLiteral("E-42"));
    }

    window->onButtonReleased(c.button);
    // The error, if there is one, is already on screen here, so the program knows of it when it
    // handles the press.
    const qsizetype from = mark();
    tick();
    tick();
    const auto services = withOperation(since(from), device::kOpService);
    ASSERT_FALSE(services.isEmpty());
    // The action travels in the low byte of the length field.
    const auto actionOf = [](const device::TRequestHeader& h) { return h.length & 0xFF; };
    if (c.deviceError) {
        // While an error is reported the press is dropped: two ticks send plain selections only,
        // and the stored value keeps its first 1001 or 11001.
        for (const auto& h : services)
            EXPECT_EQ(actionOf(h), device::kServiceSelect);
        EXPECT_EQ(s16(device.block(0), c.offset), c.offset < 8 ? 1001 : 11001);
        EXPECT_EQ(window->liveCodeLabel->text(), QStringLiteral("E-42"));
        return;
    }
    EXPECT_EQ(services[0].subCommand, 1);
    EXPECT_EQ(actionOf(services[0]), c.action);
    // The device stores its own live code, 6000 for sensor 2; the command names the sensor and the
    // action but carries no value.
    EXPECT_EQ(s16(device.block(0), c.offset), 6000);
    // The take asks for the normalisations again: the next tick shows the new value.
    QLineEdit* edit = c.offset < 8 ? window->zeroEdit : window->nominalEdit;
    EXPECT_EQ(edit->text(), QStringLiteral("6000"));
}

INSTANTIATE_TEST_SUITE_P(
    ZrtServiceMode, ServiceTake,
    ::testing::Values(TakeCase{"Zero", ServiceButton::TakeZero, false, device::kServiceTakeZero, 2},
                      TakeCase{"Nominal", ServiceButton::TakeNominal, false, device::kServiceTakeNominal, 10},
                      TakeCase{"ZeroWhileDeviceError", ServiceButton::TakeZero, true, 0, 2},
                      TakeCase{"NominalWhileDeviceError", ServiceButton::TakeNominal, true, 0, 10}),
    [](const ::testing::TestParamInfo<TakeCase>& i) { return std::string(i.param.name); });

TEST_F(ServiceModeTest, ModeChangeEntersAgainAndReadsTheNewModeRecord)
{
    open();
    tick();
    EXPECT_EQ(window->modeLabel->text(), QStringLiteral("1"));
    device.setStatus(statusBytes(2, {5000, 6000, 7000, 8000}));
    const qsizetype from = mark();
    // One tick does both: its status shows the changed mode, and it then enters again and reads
    // the new record from block 3. The fields follow in the tick after it.
    tick();
    const auto after = since(from);
    const auto reads = withOperation(after, device::kOpRead);
    ASSERT_FALSE(reads.isEmpty());
    EXPECT_EQ(reads.back().block, 3);
    EXPECT_EQ(static_cast<std::uint8_t>(program->parameterEditor().ModeBuffer[100]), 0xA2);
    EXPECT_EQ(window->state().currentMode, 2);
    tick();
    EXPECT_EQ(window->modeLabel->text(), QStringLiteral("3"));
    EXPECT_EQ(window->zeroEdit->text(), QStringLiteral("1200"));
    EXPECT_EQ(window->liveCodeLabel->text(), QStringLiteral("3  Д1:5000"));
}

struct RecordFaultCase {
    const char* name;
    sim::Fault fault;
    // A reply with a wrong echo leaves the normal caption; only a failed check changes it.
    const char* caption; // after the failed read
};

void PrintTo(const RecordFaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class ServiceRecordFault : public ServiceModeTest, public ::testing::WithParamInterface<RecordFaultCase>
{
protected:
    void expectNothingOfAModeOffered() { testsupport::ExpectNothingOfAModeOffered(*window); }
};

TEST_P(ServiceRecordFault, FailedReentrySaysSoOnceOffersNothingAndEntersAgainOnTheNextTick)
{
    const RecordFaultCase& c = GetParam();
    open();
    tick();
    window->actualLoadEdit->setText(QStringLiteral("8,0"));
    ASSERT_EQ(window->zeroEdit->text(), QStringLiteral("1000"));
    ASSERT_TRUE(window->recalculateButton->isEnabled());

    // The device switches to mode 3, whose record fails twice.
    device.setStatus(statusBytes(2, {5000, 6000, 7000, 8000}));
    // Two faults cover the failing tick and the one after it, so the third reads the record well.
    device.addFault(sim::FaultRule::On(c.fault, device::kOpRead, 3, 2));
    prompts->expectMessage(zrt::kModeNotLoadedMessage);
    // The tick notices the new mode and enters again, but the record is damaged. The box appears
    // once, and the controls and values of the old mode must go, as they no longer fit the device.
    tick();
    ASSERT_EQ(prompts->messages().size(), 1);
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.caption));
    expectNothingOfAModeOffered();

    // Presses that arrive anyway take nothing; the next tick enters again without a further box.
    window->onButtonReleased(ServiceButton::TakeZero);
    window->onButtonReleased(ServiceButton::Recalculate);
    qsizetype from = mark();
    tick();
    auto sent = since(from);
    // A single read shows that the tick tries only the record. Block 0 is left for later, because
    // without a record there is no mode to show it for.
    EXPECT_EQ(withOperation(sent, device::kOpRead).size(), 1); // the record again, no normalisations
    EXPECT_EQ(withOperation(sent, device::kOpRead).front().block, 3);
    EXPECT_TRUE(withOperation(sent, device::kOpWrite).isEmpty());
    for (const auto& h : withOperation(sent, device::kOpService))
        EXPECT_EQ(h.length & 0xFF, device::kServiceSelect);
    EXPECT_EQ(prompts->messages().size(), 1);
    expectNothingOfAModeOffered();

    // A good read ends the run: mode 3 is offered and shown.
    from = mark();
    // The third tick loads the record and offers the controls; the values of mode 3 need one more
    // tick.
    tick();
    sent = since(from);
    ASSERT_FALSE(withOperation(sent, device::kOpRead).isEmpty());
    EXPECT_EQ(withOperation(sent, device::kOpRead).back().block, 3);
    EXPECT_EQ(static_cast<std::uint8_t>(program->parameterEditor().ModeBuffer[100]), 0xA2);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("НОРМИРОВКА ДАТЧИКОВ"));
    EXPECT_TRUE(window->takeZeroButton->isEnabled());
    EXPECT_TRUE(window->selectSensorButton->isEnabled());
    tick();
    EXPECT_EQ(window->zeroEdit->text(), QStringLiteral("1200"));
    EXPECT_EQ(window->modeLabel->text(), QStringLiteral("3"));
    EXPECT_EQ(window->liveCodeLabel->text(), QStringLiteral("3  Д1:5000"));
    EXPECT_EQ(prompts->messages().size(), 1);

    // A later failure starts a new run, with its own message.
    device.setStatus(statusBytes(1, {5000, 6000, 7000, 8000}));
    // The good read in between has ended the first run of failures, so this one is reported again
    // and the count goes from 1 to 2.
    device.addFault(sim::FaultRule::On(c.fault, device::kOpRead, 2, 1));
    prompts->expectMessage(zrt::kModeNotLoadedMessage);
    tick();
    EXPECT_EQ(prompts->messages().size(), 2);
    expectNothingOfAModeOffered();
}

TEST_P(ServiceRecordFault, FailedFirstEntryOpensAWindowThatEntersAgainOnItsTick)
{
    const RecordFaultCase& c = GetParam();
    connected();
    // The device is in its first mode, so the record asked for on entry is block 1.
    device.addFault(sim::FaultRule::On(c.fault, device::kOpRead, 1, 1));
    prompts.emplace();
    prompts->expectMessage(zrt::kModeNotLoadedMessage);
    EXPECT_FALSE(program->serviceMode().EnterServiceMode());
    window->show();
    // entryFailed is kept for a lost link. A damaged record leaves it false, and the window opens
    // and tries again.
    EXPECT_FALSE(window->state().entryFailed);
    expectNothingOfAModeOffered();

    // The device stays in its mode: the tick enters again all the same, and reads the record.
    tick();
    EXPECT_TRUE(window->takeZeroButton->isEnabled());
    tick();
    EXPECT_EQ(window->zeroEdit->text(), QStringLiteral("1000"));
    EXPECT_EQ(window->liveCodeLabel->text(), QStringLiteral("1  Д1:5000"));
    EXPECT_EQ(prompts->messages().size(), 1);
}

TEST_P(ServiceRecordFault, EachShowingTellsItsOwnFailure)
{
    const RecordFaultCase& c = GetParam();
    connected();
    // Two faults, one for each showing; no tick runs in between.
    device.addFault(sim::FaultRule::On(c.fault, device::kOpRead, 1, 2));
    prompts.emplace();
    prompts->expectMessage(zrt::kModeNotLoadedMessage);
    EXPECT_FALSE(program->serviceMode().EnterServiceMode());
    window->show();
    // Closing ends the run of failures, so the next showing does not inherit the note that the
    // user has been told.
    window->close();
    ASSERT_FALSE(window->isVisible());

    // Opened again, the record still fails: this showing says so as well.
    prompts->expectMessage(zrt::kModeNotLoadedMessage);
    EXPECT_FALSE(program->serviceMode().EnterServiceMode());
    EXPECT_EQ(prompts->messages().size(), 2);
    window->show();
    testsupport::ExpectNothingOfAModeOffered(*window);
}

INSTANTIATE_TEST_SUITE_P(
    ZrtServiceMode, ServiceRecordFault,
    ::testing::Values(RecordFaultCase{"WrongEcho", sim::Fault::WrongEcho, "НОРМИРОВКА ДАТЧИКОВ"},
                      RecordFaultCase{"BadCrc", sim::Fault::BadCrc, "Ошибка CRC!"}),
    [](const ::testing::TestParamInfo<RecordFaultCase>& i) { return std::string(i.param.name); });

// A damaged status in an entry leaves the window polling: its caption says so, nothing of a mode is offered,
// and the next tick enters again and shows the device's mode.
TEST_F(ServiceModeTest, ADamagedEntryStatusKeepsTheWindowPollingAndTheNextTickEntersAgain)
{
    open();
    tick();
    ASSERT_EQ(window->zeroEdit->text(), QStringLiteral("1000"));

    // The device switches to mode 3; the tick's status is good, the entry's (the second) fails its check.
    device.setStatus(statusBytes(2, {5000, 6000, 7000, 8000}));
    sim::FaultRule fault = sim::FaultRule::On(sim::Fault::BadCrc, device::kOpStatus);
    // Lets the tick's own status pass, so the mode change is seen, and damages the one that the
    // entry asks for next.
    fault.skip = 1;
    device.addFault(fault);
    tick();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ошибка CRC!"));
    testsupport::ExpectNothingOfAModeOffered(*window);
    // Pressed while nothing is offered; the press must not be kept and carried out once the mode
    // is loaded.
    window->onButtonReleased(ServiceButton::TakeZero);

    qsizetype from = mark();
    tick();
    EXPECT_TRUE(withOperation(since(from), device::kOpWrite).isEmpty());
    for (const auto& h : withOperation(since(from), device::kOpService))
        EXPECT_EQ(h.length & 0xFF, device::kServiceSelect) << "a press made while nothing was offered takes nothing";
    EXPECT_EQ(window->windowTitle(), QStringLiteral("НОРМИРОВКА ДАТЧИКОВ"));
    EXPECT_TRUE(window->takeZeroButton->isEnabled());
    tick();
    EXPECT_EQ(window->zeroEdit->text(), QStringLiteral("1200"));
    EXPECT_EQ(window->liveCodeLabel->text(), QStringLiteral("3  Д1:5000"));
    // A damaged status is told by the caption alone; a box belongs to a damaged record or a lost
    // link.
    EXPECT_TRUE(prompts->messages().isEmpty());
}

TEST_F(ServiceModeTest, ADamagedStatusOnOpeningStillOpensAPollingWindow)
{
    connected();
    device.addFault(sim::FaultRule::On(sim::Fault::BadCrc, device::kOpStatus));
    prompts.emplace();
    EXPECT_FALSE(program->serviceMode().EnterServiceMode());
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ошибка CRC!"));
    testsupport::ExpectNothingOfAModeOffered(*window);
    // The first tick makes the entry that the damaged status prevented, the second shows its
    // values.
    tick();
    tick();
    EXPECT_EQ(window->zeroEdit->text(), QStringLiteral("1000"));
    EXPECT_EQ(window->liveCodeLabel->text(), QStringLiteral("1  Д1:5000"));
}

TEST_F(ServiceModeTest, LinkErrorOnTheRecordReadOfAReentryClosesTheWindow)
{
    zrt::MainWindow& f = open();
    tick();
    device.setStatus(statusBytes(2, {5000, 6000, 7000, 8000}));
    // Silence, unlike a damaged reply, counts as a lost link, so the same read that would only be
    // tried again now ends the service mode.
    device.addFault(sim::FaultRule::On(sim::Fault::Silence, device::kOpRead, 3, 1));
    prompts->expectMessage(zrt::kEntryFailedMessage);
    const qsizetype from = mark();
    tick();
    EXPECT_TRUE(window->state().entryFailed);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->serviceTimer->isActive());
    QList<QByteArray> sent;
    for (const auto& r : since(from))
        sent << r.header;
    // The window closes without the restart command, since the entry failed, yet the main window
    // still runs its restart pause.
    EXPECT_FALSE(sent.contains(kRestart));
    EXPECT_TRUE(f.restartPauseTimer->isActive());
}

TEST_F(ServiceModeTest, TenLinkErrorsInARowStopTheTickWithTheMessage)
{
    open();
    tick();
    device.addFault(sim::FaultRule::On(sim::Fault::Silence, device::kOpService, -1, sim::FaultRule::kAlways));
    // Stops one below the limit: up to there each failure only raises the count and the timer
    // keeps running. The tick after the loop reaches the limit.
    for (int failure = 1; failure < windows::kServiceTickFailureLimit; ++failure) {
        tick();
        EXPECT_EQ(window->state().tickFailures, failure);
        EXPECT_TRUE(window->serviceTimer->isActive()) << failure;
    }
    prompts->expectMessage(QStringLiteral("Ошибка при обмене данными, перезапустите форму."));
    tick();
    EXPECT_FALSE(window->serviceTimer->isActive());
    EXPECT_EQ(prompts->messages().size(), 1);
}

TEST_F(ServiceModeTest, NineLinkErrorsAndAGoodTickStartTheCountAgain)
{
    open();
    tick();
    // Nine faults last for nine ticks because a tick sends its service command once and does not
    // repeat it.
    device.addFault(sim::FaultRule::On(sim::Fault::Silence, device::kOpService, -1, 9));
    for (int failure = 1; failure <= 9; ++failure)
        tick();
    EXPECT_EQ(window->state().tickFailures, 9);
    tick();
    // The limit is on failures in a row: one good tick sets the count back to 0.
    EXPECT_EQ(window->state().tickFailures, 0);
    EXPECT_TRUE(window->serviceTimer->isActive());
}

TEST_F(ServiceModeTest, ModeOutsideTheRecordsIsRefusedAndOffersNothing)
{
    // Mode 53 is 54 on screen and would lie in block 54, far beyond the mode records; the program
    // must not read that block as one.
    device.setStatus(statusBytes(53, {5000, 6000, 7000, 8000}));
    connected();
    prompts.emplace();
    prompts->expectMessage();
    const qsizetype from = mark();
    EXPECT_FALSE(program->serviceMode().EnterServiceMode());
    window->show();
    EXPECT_TRUE(prompts->messages().front().contains(QStringLiteral("54")));
    EXPECT_TRUE(withOperation(since(from), device::kOpRead).isEmpty()); // no record 54 is read
    EXPECT_FALSE(window->takeZeroButton->isEnabled());
    EXPECT_FALSE(window->recalculateButton->isEnabled());

    window->actualLoadEdit->setText(QStringLiteral("8,0"));
    // The releases are made directly, past the disabled buttons, so the refusal is checked in the
    // window's logic as well.
    for (ServiceButton b : {ServiceButton::TakeZero, ServiceButton::TakeNominal, ServiceButton::Recalculate})
        window->onButtonReleased(b);
    tick();
    tick();
    const auto sent = since(from);
    // Two ticks later still no read or write: without a valid mode there is no record to load and
    // no place for a normalisation.
    EXPECT_TRUE(withOperation(sent, device::kOpRead).isEmpty());
    EXPECT_TRUE(withOperation(sent, device::kOpWrite).isEmpty());
    for (const auto& h : withOperation(sent, device::kOpService))
        EXPECT_EQ(h.length & 0xFF, device::kServiceSelect);
    EXPECT_EQ(window->liveCodeLabel->text(), zrt::kModeOutOfRangeText);
    EXPECT_TRUE(window->zeroEdit->text().isEmpty());
    EXPECT_TRUE(window->serviceTimer->isActive()); // the device is still followed

    // The device comes back to a mode it has: the tick enters again and everything is offered.
    device.setStatus(statusBytes(0, {5000, 6000, 7000, 8000}));
    tick();
    EXPECT_TRUE(window->takeZeroButton->isEnabled());
    tick();
    EXPECT_EQ(window->liveCodeLabel->text(), QStringLiteral("1  Д1:5000"));
}

TEST_F(ServiceModeTest, ClosingWaitsUntilTheExchangeInProgressIsOver)
{
    open();
    ASSERT_TRUE(window->isVisible());
    const qsizetype from = mark();
    {
        // Holds the link for the length of the scope, as an exchange does. Both ways of closing
        // must be ignored meanwhile, or the window would go while its tick still uses it.
        platform::LinkBusy exchange; // a tick waiting for the device
        window->close();
        window->reject();
        EXPECT_TRUE(window->isVisible());
    }
    EXPECT_TRUE(since(from).isEmpty());
    // Once the link is free the same call closes the window. The earlier attempts are not stored
    // up: the restart command goes out once.
    window->close();
    EXPECT_FALSE(window->isVisible());
    QList<QByteArray> sent;
    for (const auto& r : since(from))
        sent << r.header;
    EXPECT_EQ(sent.count(kRestart), 1); // closed once, restarted once
    EXPECT_TRUE(window->liveCodeLabel->text().isEmpty());
}

struct CloseCase {
    const char* name;
    bool entryFails;
};

void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.name;
}

class ServiceClose : public ServiceModeTest, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(ServiceClose, MainButtonEntersAndOpensClosingRestartsTheDeviceUnlessTheEntryFailed)
{
    const CloseCase& c = GetParam();
    zrt::MainWindow& f = connected();
    prompts.emplace();
    if (c.entryFails) {
        // The status request of the entry gets no reply, so the entry fails before any record is
        // read.
        device.addFault(sim::FaultRule::On(sim::Fault::Silence, device::kOpStatus, -1, 1));
        prompts->expectMessage(zrt::kEntryFailedMessage);
    }
    ASSERT_TRUE(f.serviceNormalisationButton->isVisibleTo(&f));
    f.openServiceNormalisation();
    EXPECT_EQ(window->state().entryFailed, c.entryFails);
    // After a failed entry the window is not opened at all and its timer stays off.
    EXPECT_EQ(modals.contains(window), !c.entryFails);
    EXPECT_EQ(window->serviceTimer->isActive(), !c.entryFails);

    const qsizetype from = mark();
    // Called directly, so both cases run the same closing steps even though the window was opened
    // in only one of them.
    window->onClosed();
    EXPECT_FALSE(window->serviceTimer->isActive());
    // The main panel is locked for the restart pause in both cases; only the restart command
    // depends on the entry.
    EXPECT_FALSE(f.mainPanel->isEnabled());
    EXPECT_TRUE(f.restartPauseTimer->isActive());
    QList<QByteArray> sent;
    for (const auto& r : since(from))
        sent << r.header;
    EXPECT_EQ(sent.contains(kRestart), !c.entryFails);
    // Stands for the end of the pause, so the test need not wait for the timer; the panel must
    // come back.
    f.onRestartPauseElapsed();
    EXPECT_TRUE(f.mainPanel->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(ZrtServiceMode, ServiceClose,
                         ::testing::Values(CloseCase{"AfterEntry", false},
                                           CloseCase{"AfterFailedEntry", true}),
                         [](const ::testing::TestParamInfo<CloseCase>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
