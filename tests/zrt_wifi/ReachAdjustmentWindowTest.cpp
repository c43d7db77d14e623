/*
 * Drives the reach adjustment window against a simulated device and judges it by the requests the
 * device logs as much as by what the window shows. The fixture loads an image and a status into
 * the device, connects the form and clears the log; a test then shows the window, waits for its
 * opening reads, steps, polls or writes, and compares. Two status copies matter: the device's own,
 * and the form's, from which the window takes the mode and which a poll refreshes. Previews get no
 * reply, so tests wait for them or settle the link before counting.
 */
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstring>

#include "device/ZrtLink.h"
#include "platform/Delay.h"
#include "platform/LinkBusy.h"
#include "platform/Text1251.h"
#include "records/ParameterRecords.h"
#include "sim/RecorderImageBuilder.h"
#include "tests/zrt_wifi/MainWindowFixture.h"
#include "tests/zrt_wifi/TraceListener.h"

using sim::Fault;
using sim::FaultRule;
using testsupport::hex;
using testsupport::toHex;

namespace
{

const QString kSaved = QStringLiteral("Коррекция сохранена!");
// The trailing space belongs to the text: the closing test compares the whole string.
const QString kUnsavedQuestion = QStringLiteral("Имеются не сохранённые данные, хотите их потерять? ");

// One preview as the device received it: a is the main boom nominal, b the arm nominal.
struct Preview {
    std::uint16_t a;
    std::uint16_t b;
    // QList compares its elements through this, so one EXPECT_EQ checks the values, the number and
    // the order of previews.
    bool operator==(const Preview&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Preview; without it a failed comparison prints raw bytes.
void PrintTo(const Preview& p, std::ostream* os)
{
    *os << "A=" << p.a << " B=" << p.b;
}

std::uint16_t u16At(const QByteArray& bytes, int offset)
{
    // The casts to uint8_t come first because char may be signed: bytes 80 0C must give 0x0C80 =
    // 3200, while a sign-extended 80 would fill the high byte with ones.
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[offset]) |
                                      (static_cast<std::uint8_t>(bytes[offset + 1]) << 8));
}

void putU16(records::TRecorderImage& image, int offset, std::uint16_t value)
{
    image.put<std::uint16_t>(offset, value);
}

// Bytes 0 to 62 of a live status in mode m with the three reaches (hundredths of a metre).
QByteArray statusOf(int mode, std::int16_t mainReach = 0, std::int16_t armReach = 0, std::int16_t total = 0)
{
    QByteArray s(device::kStatusSize - 1, '\0');
    s[6] = static_cast<char>(mode);
    // memcpy stores the host's byte order and keeps the sign, so -56 becomes C8 FF on a
    // little-endian host. The total is a field of its own and is not derived from the two reaches.
    std::memcpy(s.data() + 32, &mainReach, 2);
    std::memcpy(s.data() + 34, &armReach, 2);
    std::memcpy(s.data() + 24, &total, 2);
    return s;
}

// Keeps the image the device was loaded with, the reference for block 0, and the window under
// test. A test may show the same window several times, and its unsaved mark carries over from one
// showing to the next.
class ReachAdjustmentWindowTest : public zrttest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        image = sim::RecorderImageBuilder::build(7);
        // A distinct pair for every mode: sensor 3 nominal at 16 m + 12, sensor 4 nominal at 16 m + 14.
        for (int m = 0; m < 4; ++m) {
            // Mode 2 gets B = 3200 at offset 44 and A = 4200 at 46. All eight values differ, so a
            // pair taken from the wrong mode or with its halves swapped shows up in a preview.
            putU16(image, 16 * m + 12, static_cast<std::uint16_t>(3000 + 100 * m)); // B
            putU16(image, 16 * m + 14, static_cast<std::uint16_t>(4000 + 100 * m)); // A
        }
        // A data version the write must replace.
        image.data()[72] = 9;
        image.data()[73] = 9;
        image.data()[74] = 9;
        records::TModeRecord mode1 = image.modeRecord(0);
        // A float holds both fractions exactly, so the expected texts 1,25 and -0,5 involve no
        // rounding.
        mode1.AxisOffset = 1.25f;
        mode1.AxisKruk = -0.5f;
        image.setModeRecord(0, mode1);
        device.setImage(image);
        device.setStatus(statusOf(2, 1234, -56, 2000));
        connectedForm();
        ASSERT_TRUE(form->compatible());
        window = &program->reachAdjustmentWindow();
        // Drops the requests made while connecting, so that tests count from the window's own
        // first request.
        device.clearLog();
    }

    void TearDown() override
    {
        // Stopped first, so that no tick starts an exchange while the fixture is being taken down.
        window->pollTimer->stop();
        // hide() and not close(): closing with unsaved steps would ask a question that has no
        // answer queued here.
        window->hide();
        MainWindowFixture::TearDown();
    }

    // The mode the device status reports, as a monitoring poll would have left it.
    void reportMode(int mode) { form->deviceStatus().setByte(6, static_cast<std::uint8_t>(mode)); }

    // Shown in mode m, the device reporting the same mode with known reaches; returns once the opening
    // reads have run.
    void open(int mode)
    {
        // The device's status and the form's copy get the same mode: the opening takes it from the
        // copy, and the next poll overwrites the copy with what the device sends.
        device.setStatus(statusOf(mode, 1234, -56, 2000));
        reportMode(mode);
        window->show();
        waitForOpening();
    }

    // The opening reads run from the event loop once the window is on the screen.
    void waitForOpening() const
    {
        // Waits up to 1000 times 5 ms, about five seconds, and leaves as soon as the reads are
        // over. The wait has to keep events running, or the queued reads would never start.
        for (int i = 0; i < 1000 && window->openingPending(); ++i)
            platform::Delay(5);
        // ASSERT macros return from the enclosing function, so this helper has to stay void.
        ASSERT_FALSE(window->openingPending());
    }

    // Keeps the order of arrival and reaches back to the last clearLog().
    QList<sim::ZrtDevice::Request> requestsOf(int operation) const
    {
        QList<sim::ZrtDevice::Request> out;
        for (const auto& r : device.requests())
            if (r.fields().operation == operation)
                out << r;
        return out;
    }

    // A status exchange of the test's own: once it is answered, the device has taken every request
    // sent before it.
    void settle() { device::StatusRead(form->client(), device::StatusRequest(device::kStatusPlainArg)); }

    // The previews get no reply: give the device the time to take the expected number.
    QList<Preview> waitForPreviews(int count) const
    {
        // Ends when the count is reached or the wait runs out, so callers compare the returned
        // list and do not take its size for granted.
        testsupport::WaitUntil([&] { return previews().size() >= count; });
        return previews();
    }

    QList<Preview> previews() const
    {
        QList<Preview> out;
        // A preview reuses the request layout: the block field carries A and the length field
        // carries B.
        for (const auto& r : requestsOf(device::kOpReachPreview))
            out << Preview{r.fields().block, r.fields().length};
        return out;
    }

    records::TRecorderImage image;
    zrt::ReachAdjustmentWindow* window = nullptr;
};

TEST_F(ReachAdjustmentWindowTest, OpeningReadsBothBlocksShowsTheOffsetsAndPreviewsThePairOfTheReportedMode)
{
    testsupport::Prompts prompts;
    open(2);
    // open() can return before the device has logged the preview, which has no reply to wait for;
    // without this the count of three below could fail.
    ASSERT_EQ(waitForPreviews(1).size(), 1);

    QList<QByteArray> sent;
    for (const auto& r : device.requests())
        sent << r.header;
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(toHex(sent[0]), toHex(device::ReadBlockRequest(0)));
    EXPECT_EQ(toHex(sent[1]), toHex(device::ReadBlockRequest(1)));
    // The preview: 0B 06, A low and high, 00, B low and high, Crc8, CR LF (A = 4200, B = 3200 in mode 2).
    EXPECT_EQ(toHex(sent[2]), toHex(hex("0B 06 68 10 00 80 0C 17 0D 0A")));

    EXPECT_EQ(window->windowTitle(), zrt::kReachCaption);
    EXPECT_EQ(window->axisOffsetEdit->text(), QStringLiteral("1,25"));
    EXPECT_EQ(window->hookOffsetEdit->text(), QStringLiteral("-0,5"));
    EXPECT_EQ(window->adjustedMode(), 2);
    EXPECT_TRUE(window->pollTimer->isActive());
    EXPECT_EQ(window->pollTimer->interval(), 1000);
    for (QWidget* w :
         {static_cast<QWidget*>(window->mainBoomUpButton), static_cast<QWidget*>(window->armDownButton),
          static_cast<QWidget*>(window->writeButton), static_cast<QWidget*>(window->mainBoomReach)})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(window->modeProblemLabel->isVisible());
    // The opening reads land in the parameter editor's buffers, 256 bytes per block, so the window
    // shares this data with the editor.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(program->parameterEditor().NormBuffer.data()), 256),
              device.block(0));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(program->parameterEditor().ModeBuffer.data()), 256),
              device.block(1));
}

TEST_F(ReachAdjustmentWindowTest, ComesOnTheScreenWholeBeforeItsReadsAndStaysWhole)
{
    // A status read before, as the monitoring or the service window leaves it.
    testsupport::Prompts prompts;
    // Done by hand and not through open(), which would wait for the reads and miss the state
    // before them.
    device.setStatus(statusOf(2, 1234, -56, 2000));
    reportMode(2);
    // Used before and after the reads, since a changed text may change the room its widget needs.
    const auto wholeOnScreen = [this](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_GE(window->width(), window->minimumSizeHint().width());
        EXPECT_GE(window->height(), window->minimumSizeHint().height());
        EXPECT_TRUE(window->rect().contains(window->adjustmentGroup->geometry()));
        for (QWidget* w : window->findChildren<QWidget*>()) {
            // Hidden widgets are skipped because the layout gives them no room; the mode problem
            // label is one while the mode is known.
            if (!w->isVisible() || !(qobject_cast<QLabel*>(w) || qobject_cast<QPushButton*>(w)))
                continue;
            // A width below the size hint would cut the text, whereas the height only has to reach
            // the minimum hint.
            EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
            EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
        }
    };
    window->show();
    // Shown at its size, and nothing asked of the device yet.
    EXPECT_TRUE(window->openingPending());
    // show() has returned but the event loop has not run since, so the reads are still queued.
    EXPECT_TRUE(device.requests().isEmpty());
    EXPECT_GE(window->width(), window->sizeHint().width());
    EXPECT_GE(window->height(), window->sizeHint().height());
    wholeOnScreen("shown");
    waitForOpening();
    EXPECT_EQ(requestsOf(device::kOpRead).size(), 2);
    EXPECT_TRUE(window->adjustable());
    EXPECT_EQ(window->windowTitle(), zrt::kReachCaption);
    wholeOnScreen("after the opening reads");
}

TEST_F(ReachAdjustmentWindowTest, OffsetsThatFourDecimalsWouldCutAreShownInFull)
{
    // At four decimals 1.23457 would come out as 1,2346 and -0.000123 as -0,0001. The value 2.0
    // shows that one decimal is kept even when it is zero.
    const struct {
        float axis, hook;
        const char* axisText;
        const char* hookText;
    } cases[] = {
        {1.23457f, 0.456789f, "1,23457", "0,456789"},
        {-0.000123f, 12.5f, "-0,000123", "12,5"},
        {2.0f, -3.1416f, "2,0", "-3,1416"},
    };
    for (const auto& c : cases) {
        records::TModeRecord mode1 = image.modeRecord(0);
        mode1.AxisOffset = c.axis;
        mode1.AxisKruk = c.hook;
        image.setModeRecord(0, mode1);
        // Loaded again for each case, since the window takes the offsets from the blocks it reads
        // at opening.
        device.setImage(image);
        testsupport::Prompts prompts;
        open(0);
        EXPECT_EQ(window->axisOffsetEdit->text(), QString::fromUtf8(c.axisText));
        EXPECT_EQ(window->hookOffsetEdit->text(), QString::fromUtf8(c.hookText));
        window->pollTimer->stop();
        window->hide();
    }
}

// Follows a write in three modes from the stepped nominals through the single frame sent to the
// block the device holds afterwards.
TEST_F(ReachAdjustmentWindowTest, WriteCarriesThePairOfTheModeAtItsOffsetsWithDataVersionAndName)
{
    // The offsets are 16 * mode + 12 for the arm and 16 * mode + 14 for the main boom, given as
    // plain numbers so that the test does not lean on the formula in SetUp.
    const struct {
        int mode;
        int armAt;
        int boomAt;
    } cases[] = {{0, 12, 14}, {2, 44, 46}, {3, 60, 62}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The write of the previous case changed block 0 in the device; this restores the block
        // that the byte comparison below starts from.
        device.setImage(image);
        testsupport::Prompts prompts;
        open(c.mode);
        const std::uint16_t a = static_cast<std::uint16_t>(4000 + 100 * c.mode);
        const std::uint16_t b = static_cast<std::uint16_t>(3000 + 100 * c.mode);
        ASSERT_EQ(window->mainBoomNominal(), a);
        ASSERT_EQ(window->armNominal(), b);
        // One main boom step and two arm steps move the halves by different amounts: mode 2 goes
        // from A = 4200, B = 3200 to 4199 and 3202.
        window->mainBoomUpButton->click();
        window->armUpButton->click();
        window->armUpButton->click();
        EXPECT_TRUE(window->unsaved());
        device.clearLog();
        // Registered ahead of the click, because the message appears while the click is being
        // handled.
        prompts.expectMessage(kSaved);
        window->writeButton->click();

        const auto writes = requestsOf(device::kOpWrite);
        ASSERT_EQ(writes.size(), 1);
        EXPECT_EQ(toHex(writes[0].header), toHex(device::WriteRecordRequest(device::kWriteNormalisation, 0)));
        const QByteArray frame = writes[0].frame;
        // 4 bytes ahead of the data, 256 of data, 32 of name from offset 260, and 3 at the end.
        ASSERT_EQ(frame.size(), 295);
        const QByteArray data = frame.mid(4, 256);
        EXPECT_EQ(u16At(data, c.armAt), b + 2);
        EXPECT_EQ(u16At(data, c.boomAt), a - 1);
        // Every other byte is the block as read, but for the data version.
        QByteArray expected(reinterpret_cast<const char*>(image.block(0).data()), 256);
        // The stepped bytes were checked above and are taken over from the frame, so the
        // comparison below is about the rest of the block.
        expected[c.armAt] = data[c.armAt];
        expected[c.armAt + 1] = data[c.armAt + 1];
        expected[c.boomAt] = data[c.boomAt];
        expected[c.boomAt + 1] = data[c.boomAt + 1];
        // SetUp put 9 9 9 here, so 4 3 0 can only come from the write.
        expected[72] = 4;
        expected[73] = 3;
        expected[74] = 0;
        EXPECT_EQ(toHex(data), toHex(expected));
        // In cp1251 each character is one byte: 11 for the name, then 21 zero bytes of padding.
        EXPECT_EQ(frame.mid(260, 32),
                  platform::ToCp1251(QStringLiteral("Иванов И.И.")).leftJustified(32, '\0'));
        // The device keeps it: a later read of block 0 returns it.
        EXPECT_EQ(device.block(0), data);
        EXPECT_FALSE(window->unsaved());
        EXPECT_TRUE(window->pollTimer->isActive());
        // No answer is queued, since a written correction leaves nothing to ask about.
        window->close();
        EXPECT_FALSE(window->isVisible());
    }
}

TEST_F(ReachAdjustmentWindowTest, ThreeMainBoomPlusPressesSendDescendingPreviewsEachWithTheCurrentArmNominal)
{
    testsupport::Prompts prompts;
    open(1);
    ASSERT_EQ(waitForPreviews(1), (QList<Preview>{{4100, 3100}}));
    // The button and the field's own up step are one and the same action.
    window->mainBoomUpButton->click();
    window->mainBoomReach->stepUp();
    window->mainBoomUpButton->click();
    // The log was not cleared, so the opening preview stays at the head. Up lowers the main boom
    // nominal: three steps take A from 4100 to 4097 while B stays at 3100.
    EXPECT_EQ(waitForPreviews(4), (QList<Preview>{{4100, 3100}, {4099, 3100}, {4098, 3100}, {4097, 3100}}));
    EXPECT_EQ(window->mainBoomNominal(), 4097);

    device.clearLog();
    // The arm runs the other way, up raising B: the three arm steps give 3101, 3100 and 3099. The
    // two main boom steps down then raise A from 4097 to 4099.
    window->armReach->stepUp();
    window->armDownButton->click();
    window->armDownButton->click();
    window->mainBoomReach->stepDown();
    window->mainBoomDownButton->click();
    EXPECT_EQ(waitForPreviews(5),
              (QList<Preview>{{4097, 3101}, {4097, 3100}, {4097, 3099}, {4098, 3099}, {4099, 3099}}));
    EXPECT_TRUE(requestsOf(device::kOpWrite).isEmpty());
    EXPECT_TRUE(window->pollTimer->isActive());
    prompts.answerBox(platform::MsgResult::Yes);
    window->close();
}

TEST_F(ReachAdjustmentWindowTest, StepsWrapWithinSixteenBits)
{
    enum class Step { MainUp, MainDown, ArmUp, ArmDown };
    // Main boom up subtracts, so 0 becomes 0xFFFF; arm up adds, so 0xFFFF becomes 0. The other
    // half stays at 500, which shows that no carry or borrow spills into it.
    const struct {
        std::uint16_t a, b;
        Step step;
        Preview sent;
    } cases[] = {
        {0, 500, Step::MainUp, {0xFFFF, 500}},
        {0xFFFF, 500, Step::MainDown, {0, 500}},
        {500, 0xFFFF, Step::ArmUp, {500, 0}},
        {500, 0, Step::ArmDown, {500, 0xFFFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        // A fresh copy per case keeps the edge values of one case out of the next.
        records::TRecorderImage edge = image;
        putU16(edge, 16 * 3 + 14, c.a);
        putU16(edge, 16 * 3 + 12, c.b);
        device.setImage(edge);
        device.clearLog();
        testsupport::Prompts prompts;
        open(3);
        ASSERT_EQ(waitForPreviews(1), (QList<Preview>{{c.a, c.b}}));
        // Removes the opening preview, so the wait below counts the stepped one alone.
        device.clearLog();
        switch (c.step) {
        case Step::MainUp:
            window->mainBoomUp();
            break;
        case Step::MainDown:
            window->mainBoomDown();
            break;
        case Step::ArmUp:
            window->armUp();
            break;
        case Step::ArmDown:
            window->armDown();
            break;
        }
        EXPECT_EQ(waitForPreviews(1), QList<Preview>{c.sent});
        // The step is not written, so close() asks; the answer must be queued first because the
        // question comes up inside close().
        prompts.answerBox(platform::MsgResult::Yes);
        window->close();
    }
}

TEST_F(ReachAdjustmentWindowTest, ModeByteThatIsNoModeOffersNoStepAndNoWrite)
{
    testsupport::Prompts prompts;
    // Right after connecting the device status still holds the identification reply: byte 6 is '5'.
    ASSERT_EQ(form->deviceStatus().at(6), 53);
    // The device reports the same value, so a poll cannot supply a mode yet.
    device.setStatus(statusOf(53));
    window->show();
    waitForOpening();

    EXPECT_EQ(requestsOf(device::kOpRead).size(), 2);
    // A missing preview can be asserted only after this exchange; before it, one might still be on
    // its way.
    settle();
    EXPECT_TRUE(previews().isEmpty());
    EXPECT_EQ(window->adjustedMode(), -1);
    EXPECT_FALSE(window->adjustable());
    EXPECT_TRUE(window->modeProblemLabel->isVisible());
    EXPECT_TRUE(window->modeProblemLabel->text().contains(QStringLiteral("53")));
    for (QWidget* w :
         {static_cast<QWidget*>(window->mainBoomUpButton), static_cast<QWidget*>(window->mainBoomDownButton),
          static_cast<QWidget*>(window->armUpButton), static_cast<QWidget*>(window->armDownButton),
          static_cast<QWidget*>(window->mainBoomReach), static_cast<QWidget*>(window->armReach),
          static_cast<QWidget*>(window->writeButton)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    // Handlers reached some other way do nothing either, also after a poll that still reports no mode.
    window->onPollTick();
    // Called directly because click() on a disabled button does nothing and would not reach the
    // handler's own check.
    window->mainBoomUp();
    window->armDown();
    window->writeCorrection();
    settle();
    EXPECT_TRUE(previews().isEmpty());
    EXPECT_TRUE(requestsOf(device::kOpWrite).isEmpty());
    EXPECT_FALSE(window->unsaved());

    // The first poll that reports a mode names the pair: its preview goes out and the steps open.
    device.setStatus(statusOf(1));
    window->onPollTick();
    EXPECT_EQ(window->adjustedMode(), 1);
    EXPECT_EQ(waitForPreviews(1), (QList<Preview>{{4100, 3100}}));
    EXPECT_TRUE(window->writeButton->isEnabled());
    EXPECT_FALSE(window->modeProblemLabel->isVisible());
    // The preview at the first valid mode is not a step, so nothing is unsaved and closing asks
    // nothing.
    window->close();
}

TEST_F(ReachAdjustmentWindowTest, ModeOutsideTheRecordsIsNamedAsTheLatestStatusReportedIt)
{
    testsupport::Prompts prompts;
    const auto problem = [](int value) {
        return QStringLiteral("Прибор не сообщил режим работы (получено значение %1). Изменение и запись "
                              "вылета недоступны до получения состояния прибора.")
            .arg(value);
    };
    // Before the first status the buffer holds the identification reply: its byte is all there is.
    ASSERT_EQ(form->deviceStatus().at(6), 53);
    // 4 is the first value past modes 0 to 3. The form has not polled yet, so the label must still
    // show 53 from the form's copy and turn to 4 only with the poll.
    device.setStatus(statusOf(4));
    window->show();
    waitForOpening();
    EXPECT_EQ(window->modeProblemLabel->text(), problem(53));

    window->onPollTick();
    EXPECT_TRUE(window->modeProblemLabel->isVisible());
    EXPECT_EQ(window->modeProblemLabel->text(), problem(4));
    // The largest value of a byte must appear as 255; read as a signed char it would be -1.
    device.setStatus(statusOf(255));
    window->onPollTick();
    EXPECT_EQ(window->modeProblemLabel->text(), problem(255));

    // A status that fails its check reports no mode: the label stays as the last good one left it.
    device.setStatus(statusOf(7));
    device.addFault(FaultRule::On(Fault::BadCrc, device::kOpStatus));
    window->onPollTick();
    // Proves that the damaged reply was seen; without that the unchanged label below would mean
    // nothing.
    ASSERT_EQ(window->windowTitle(), QStringLiteral("Ошибка CRC"));
    EXPECT_EQ(window->modeProblemLabel->text(), problem(255));
    // The fault served one exchange, so this poll gets through and brings the 7.
    window->onPollTick();
    EXPECT_EQ(window->modeProblemLabel->text(), problem(7));

    EXPECT_FALSE(window->adjustable());
    EXPECT_FALSE(window->writeButton->isEnabled());
    settle();
    EXPECT_TRUE(previews().isEmpty());
    window->close();
}

TEST_F(ReachAdjustmentWindowTest, WriteIsRefusedWhenTheModeChangedSinceOpening)
{
    testsupport::Prompts prompts;
    device.setStatus(statusOf(1));
    open(1);
    window->armUp();
    // Changes the device only. The poll carries mode 2 into the form's copy, while the window
    // keeps the mode 1 it was opened in.
    device.setStatus(statusOf(2));
    window->onPollTick();
    ASSERT_EQ(form->deviceStatus().at(6), 2);
    // The message counts modes from one: status values 1 and 2 appear as 2 and 3.
    prompts.expectMessage(
        QStringLiteral("Режим работы прибора изменился (был 2, стал 3). Коррекция не записана: "
                       "закройте окно и откройте его снова."));
    // Going ahead would store a pair adjusted for mode 1 while the device works in mode 2, so no
    // frame may leave.
    window->writeCorrection();
    EXPECT_TRUE(requestsOf(device::kOpWrite).isEmpty());
    EXPECT_TRUE(window->unsaved());
    EXPECT_EQ(device.block(0), QByteArray(reinterpret_cast<const char*>(image.block(0).data()), 256));
    prompts.answerBox(platform::MsgResult::Yes);
    window->close();
}

TEST_F(ReachAdjustmentWindowTest, FailedReadsAtOpeningAllowNothingAndSayWhich)
{
    // The last argument of On picks the first or the second opening read. A damaged reply leaves
    // the window open, a wrong echo closes it, and a failed first read keeps the second from being
    // sent.
    const struct {
        FaultRule fault;
        QString caption;
        bool closes;
        int reads;
    } cases[] = {
        {FaultRule::On(Fault::BadCrc, device::kOpRead, 0), QStringLiteral("Ошибка CRC!"), false, 1},
        {FaultRule::On(Fault::WrongEcho, device::kOpRead, 0), QStringLiteral("Ошибка чтения нормировок"),
         true, 1},
        {FaultRule::On(Fault::BadCrc, device::kOpRead, 1), QStringLiteral("Ошибка CRC!"), false, 2},
        {FaultRule::On(Fault::WrongEcho, device::kOpRead, 1), QStringLiteral("Ошибка чтения режима"), true,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption.toStdString() + (c.reads == 1 ? " block 0" : " block 1"));
        testsupport::Prompts prompts;
        device.clearLog();
        // A fault left over from the previous case would hit the reads of this one.
        device.clearFaults();
        device.addFault(c.fault);
        open(2);
        // Runs queued events, so that a close requested during the opening has taken effect before
        // visibility is checked.
        platform::ProcessMessages();
        EXPECT_EQ(window->windowTitle(), c.caption);
        EXPECT_EQ(requestsOf(device::kOpRead).size(), c.reads);
        settle();
        EXPECT_TRUE(previews().isEmpty());
        EXPECT_FALSE(window->pollTimer->isActive());
        EXPECT_FALSE(window->adjustable());
        EXPECT_FALSE(window->writeButton->isEnabled());
        EXPECT_EQ(window->isVisible(), !c.closes);
        // Called even where the window has closed: without both blocks read, the handlers must
        // send nothing.
        window->mainBoomUp();
        window->writeCorrection();
        settle();
        EXPECT_TRUE(previews().isEmpty());
        EXPECT_TRUE(requestsOf(device::kOpWrite).isEmpty());
        window->close();
    }
}

TEST_F(ReachAdjustmentWindowTest, PollShowsTheReachesTheDeviceReportsAndTheyFollowTheSteps)
{
    testsupport::Prompts prompts;
    open(2);
    window->onPollTick();
    EXPECT_EQ(toHex(device.requests().back().header), toHex(hex("0B 03 00 00 00 00 00 4C 0D 0A")));
    EXPECT_EQ(window->windowTitle(), zrt::kReachCaption);
    // The status counts hundredths of a metre, so 1234, -56 and 2000 from open() appear as 12,34,
    // -0,56 and 20,00.
    EXPECT_EQ(window->mainBoomReach->text(), QStringLiteral("12,34"));
    EXPECT_EQ(window->armReach->text(), QStringLiteral("-0,56"));
    EXPECT_EQ(window->totalReachEdit->text(), QStringLiteral("20,00"));

    // The simulated device moves each reach by 0.01 m per step of its nominal.
    window->mainBoomUp();
    window->mainBoomUp();
    window->armDown();
    window->onPollTick();
    // Two steps up give 1234 + 2 = 1236, one arm step down gives -56 - 1 = -57, and the total
    // takes in both: 2000 + 2 - 1 = 2001.
    EXPECT_EQ(window->mainBoomReach->text(), QStringLiteral("12,36"));
    EXPECT_EQ(window->armReach->text(), QStringLiteral("-0,57"));
    EXPECT_EQ(window->totalReachEdit->text(), QStringLiteral("20,01"));

    // A damaged status and a silent device leave the values and say so in the caption.
    device.addFault(FaultRule::On(Fault::BadCrc, device::kOpStatus));
    window->onPollTick();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ошибка CRC"));
    EXPECT_EQ(window->mainBoomReach->text(), QStringLiteral("12,36"));
    // Silence is noticed only when the read times out; 50 ms keeps that wait short.
    form->tcpClient->readTimeoutMs = 50;
    device.addFault(FaultRule::On(Fault::Silence, device::kOpStatus));
    window->onPollTick();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ошибка связи"));
    EXPECT_EQ(window->armReach->text(), QStringLiteral("-0,57"));
    // The timer has to survive failed polls, or the caption could not recover with the next good
    // one.
    EXPECT_TRUE(window->pollTimer->isActive());
    window->onPollTick();
    EXPECT_EQ(window->windowTitle(), zrt::kReachCaption);

    // A tick that finds another exchange on the link skips its turn.
    device.clearLog();
    {
        // The braces bound the guard's life: while it exists neither a tick nor a step may send,
        // and it is gone before the window closes.
        platform::LinkBusy busy;
        window->onPollTick();
        window->mainBoomUp();
    }
    EXPECT_TRUE(device.requests().isEmpty());
    prompts.answerBox(platform::MsgResult::Yes);
    window->close();
}

TEST_F(ReachAdjustmentWindowTest, ClosingAsksOnlyWhenStepsAreNotWrittenAndTheQuestionOutlivesTheShowing)
{
    // Started before the first opening so that it can catch the words checked at the end.
    zrttest::TraceListener trace;
    ASSERT_TRUE(trace.start(*form));
    testsupport::Prompts prompts;
    open(0);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->pollTimer->isActive());
    ASSERT_EQ(prompts.records().size(), 0);

    open(0);
    window->onPollTick();
    window->armUp();
    // No keeps both the window and its polling; Yes is what lets it close.
    prompts.answerBox(platform::MsgResult::No);
    window->close();
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(prompts.records().size(), 1);
    EXPECT_EQ(prompts.records()[0].text, kUnsavedQuestion);
    EXPECT_EQ(prompts.records()[0].title, QStringLiteral("Внимание!"));
    EXPECT_TRUE(window->pollTimer->isActive());

    prompts.answerBox(platform::MsgResult::Yes);
    window->close();
    EXPECT_FALSE(window->isVisible());
    // Closing resets the fields, so the reaches of the last poll do not reappear at the next
    // opening.
    EXPECT_EQ(window->mainBoomReach->text(), QStringLiteral("0,00"));
    EXPECT_EQ(window->totalReachEdit->text(), QStringLiteral("0,00"));

    // Not written: the next showing asks again even without a step of its own.
    open(0);
    EXPECT_TRUE(window->unsaved());
    prompts.answerBox(platform::MsgResult::Yes);
    window->close();
    EXPECT_FALSE(window->isVisible());
    // One No and two Yes; the first showing, closed without a step, added no question.
    EXPECT_EQ(prompts.records().size(), 3);

    const QByteArray words = trace.received(75);
    EXPECT_TRUE(words.contains("WiFiTuningVilet"));
    EXPECT_TRUE(words.contains("ViletClose"));
}

TEST_F(ReachAdjustmentWindowTest, WriteOnADroppedLinkKeepsTheStepsUnsavedAndSaysSo)
{
    testsupport::Prompts prompts;
    open(2);
    window->mainBoomDown();
    device.addFault(FaultRule::On(Fault::DropConnection, device::kOpWrite));
    prompts.expectMessage(QStringLiteral("Коррекция не сохранена: нарушена линия связи с прибором!"));
    window->writeCorrection();
    // The device logs the frame before the link drops, so one request is counted although the
    // write failed.
    EXPECT_EQ(requestsOf(device::kOpWrite).size(), 1);
    // Whether the device took the frame is unknown without its answer: the steps stay unsaved.
    EXPECT_TRUE(window->unsaved());
    EXPECT_TRUE(window->pollTimer->isActive());
    prompts.answerBox(platform::MsgResult::No);
    window->close();
    EXPECT_TRUE(window->isVisible());
    prompts.answerBox(platform::MsgResult::Yes);
    window->close();
}

TEST_F(ReachAdjustmentWindowTest, WriteAfterTheLinkWasLostSaysTheCorrectionWasNotSaved)
{
    testsupport::Prompts prompts;
    open(2);
    window->mainBoomDown();
    // The device goes away; the main window's disconnect follows and the poll reports the link.
    device.addFault(FaultRule::On(Fault::DropConnection, device::kOpStatus));
    window->onPollTick();
    // The disconnect is handled in the event loop, hence the wait of up to about five seconds. The
    // write must find deviceReady() false to reach the message tested here.
    for (int i = 0; i < 1000 && form->deviceReady(); ++i)
        platform::Delay(5);
    ASSERT_FALSE(form->deviceReady());
    window->onPollTick();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ошибка связи"));
    const qsizetype writesBefore = requestsOf(device::kOpWrite).size();
    // The text differs from that of a link breaking during the write, because here no frame
    // leaves.
    prompts.expectMessage(QStringLiteral("Коррекция не сохранена: нет связи с прибором!"));
    window->writeCorrection();
    EXPECT_EQ(prompts.records().size(), 1);
    EXPECT_EQ(requestsOf(device::kOpWrite).size(), writesBefore);
    EXPECT_TRUE(window->unsaved());
    prompts.answerBox(platform::MsgResult::Yes);
    window->close();
}

TEST_F(ReachAdjustmentWindowTest, MainWindowOpensTheWindowModallyOnlyWithADeviceReady)
{
    form->reachAdjustmentButton->click();
    ASSERT_EQ(modals.size(), 1);
    EXPECT_EQ(modals[0], window);
    EXPECT_EQ(modals[0]->objectName(), QStringLiteral("Form2"));
    form->runDisconnect();
    // Without a ready device the click opens nothing, so the list keeps its single entry.
    form->reachAdjustmentButton->click();
    EXPECT_EQ(modals.size(), 1);
}

} // namespace
