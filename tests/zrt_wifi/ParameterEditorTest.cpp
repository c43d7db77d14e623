/*
 * Drives the parameter editor window against a simulated recorder and checks three sides of each
 * action: the requests the device logged, the blocks it holds afterwards, and what the widgets
 * show. The fixture loads a generated image into the device and connects the main form before a
 * test runs; a test that needs other values changes the image, hands it to the device again and
 * then opens the editor and reads. Simulated link failures are queued just before the read or
 * write they should hit, and message boxes are answered or expected in advance through a Prompts
 * object. The later fixtures build on the first and put known identification or settings records
 * in place.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>
#include <cstring>
#include <functional>

#include "device/Crc8.h"
#include "device/ZrtLink.h"
#include "platform/Text1251.h"
#include "records/GlobalSettings.h"
#include "records/IdentBlock.h"
#include "records/ParameterRecords.h"
#include "sim/RecorderImageBuilder.h"
#include "tests/zrt_wifi/MainWindowFixture.h"
#include "tests/zrt_wifi/TraceListener.h"
#include "windows/LoadCharacteristicEditor.h"
#include "windows/LoadChart.h"
#include "windows/MainWindowLink.h"
#include "windows/ModePage.h"
#include "windows/OptionalDateEdit.h"
#include "zrt_wifi/DeviceLogs.h"

using sim::Fault;
using sim::FaultRule;
using testsupport::hex;
using testsupport::toHex;
using zrt::EditorPage;

namespace
{

// The adjuster's name as the editor shows it; the next constant is the same name as the device
// stores it, in windows-1251 and filled with zeros: 11 characters and 21 zeros make the 32-byte
// field that signed writes carry.
const QString kAdjuster = QStringLiteral("Иванов И.И.");
const QByteArray kAdjusterField = QByteArray("\xC8\xE2\xE0\xED\xEE\xE2 \xC8.\xC8.") + QByteArray(21, '\0');
const QString kWriteFailed = QStringLiteral("Ошибка при записи данных!");
const QString kLoadFailed = QStringLiteral("Ошибка при загрузке данных!");

// Windows-1251 takes one byte for a character, so lengths expected in device blocks can be counted
// straight from the text.
QByteArray cp1251(const QString& text)
{
    return platform::ToCp1251(text);
}

// Base of all fixtures here: a connected main form, the program's own editor, and an image whose
// content the tests compare with what the editor shows and the device receives.
class ParameterEditorTest : public zrttest::MainWindowFixture
{
protected:
    // The image has to be in the device before the form connects, because the link is judged
    // compatible from what the device then answers. Clearing the log comes last, so that the
    // traffic of connecting is not counted by a test.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        image = sim::RecorderImageBuilder::build(11);
        device.setImage(image);
        connectedForm();
        ASSERT_TRUE(link().compatible());
        editor = &program->parameterEditor();
        device.clearLog();
    }

    // The editor's clock is one replaceable function shared by all editors, and several tests put
    // a fixed time there. It is set back to the real time here, or the fixed time would leak into
    // the next test.
    void TearDown() override
    {
        zrt::ParameterEditor::Clock() = [] { return QDateTime::currentDateTime(); };
        MainWindowFixture::TearDown();
    }

    // The editor as the main window shows it, with or without the confirmation of writes.
    void open(bool confirmWrites = false)
    {
        // The confirmation switch lives on the main form, not in the editor, and is set before the
        // editor is shown.
        form->confirmWritesCheck->setChecked(confirmWrites);
        // Showing the editor already reads block 8 for the last operations. The log is cleared
        // afterwards, so a test that expects one request after open() counts just its own.
        editor->show();
        device.clearLog();
    }

    // The main window through what every window may use of it, and its buttons by their names.
    windows::MainWindowLink& link() { return *form; }
    QPushButton* mainButton(const char* name)
    {
        // findChild returns null when no push button has this object name, so a changed name makes
        // the caller fail at its first use of the button.
        return form->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    // Picks the logged requests of one operation, in the order they arrived; a negative block
    // number means any block. The result is a copy, so it stays usable after the device's log is
    // cleared.
    QList<sim::ZrtDevice::Request> requestsOf(int operation, int block = -1) const
    {
        QList<sim::ZrtDevice::Request> out;
        for (const auto& r : device.requests())
            if (r.fields().operation == operation && (block < 0 || r.fields().block == block))
                out << r;
        return out;
    }

    // The test's own copy of the recorder's memory. Changing it does nothing to the device until
    // setImage is called, and writes by the editor land in the device and not here, so it also
    // serves as the state before a write.
    records::TRecorderImage image;
    // Points at the editor owned by the program; the fixture does not delete it.
    zrt::ParameterEditor* editor = nullptr;
};

// Shows the editor directly and not through open(), since open() would clear the log that holds
// the request under test.
TEST_F(ParameterEditorTest, OpeningShowsTheLastOperationsOfTheDevice)
{
    testsupport::Prompts prompts;
    form->confirmWritesCheck->setChecked(false);
    editor->show();

    // One showing costs exactly one read, that of block 8.
    ASSERT_EQ(device.requests().size(), 1);
    EXPECT_EQ(toHex(device.requests().front().header), toHex(hex("0B 01 08 00 00 04 01 6E 0D 0A")));
    const records::TLongTermBlock block = image.longTermBlock();
    // Makes sure that the image really has a passport change, so that the comparisons below do not
    // merely match empty texts.
    ASSERT_FALSE(block.PassportChange.Time.ToString().isEmpty());
    EXPECT_EQ(editor->passportChangeEdit->text(), block.PassportChange.ToString());
    EXPECT_EQ(editor->clockSetEdit->text(), block.ClockSet.ToString());
    EXPECT_EQ(editor->programChangeEdit->text(), block.ProgramChange.ToString());
    EXPECT_EQ(editor->normalisationChangeEdit->text(), block.NormalisationChange.ToString());
    EXPECT_EQ(editor->currentPage(), EditorPage::LastOperations);
    EXPECT_EQ(editor->windowTitle(), zrt::kEditorCaption);
    // The raw 256 bytes are kept beside the decoded texts, and they must equal the device's block
    // byte for byte.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(editor->LongTermBuffer.data()), 256), device.block(8));
}

// Three kinds of failed read end differently: silence and a reply for the wrong block leave the
// shown texts alone, while a reply with a bad check byte empties them.
TEST_F(ParameterEditorTest, LastOperationsAfterAFailedReadKeepOrEmptyTheEdits)
{
    testsupport::Prompts prompts;
    open();
    // The text from the good first read is the yardstick for the two failures that must keep it.
    // It may not be empty, or keeping and emptying would look the same.
    const QString shown = editor->passportChangeEdit->text();
    ASSERT_FALSE(shown.isEmpty());

    // A silent device: the edits stay as they were, not refilled from an older buffer.
    editor->LongTermBuffer.fill(0);
    device.addFault(FaultRule::On(Fault::Silence, device::kOpRead, 8));
    editor->readLastOperations();
    EXPECT_EQ(editor->passportChangeEdit->text(), shown);
    EXPECT_EQ(editor->windowTitle(), zrt::kLinkErrorCaption);

    // A wrong block changes nothing either.
    device.addFault(FaultRule::On(Fault::WrongEcho, device::kOpRead, 8));
    editor->readLastOperations();
    EXPECT_EQ(editor->passportChangeEdit->text(), shown);

    // A damaged block empties them.
    device.addFault(FaultRule::On(Fault::BadCrc, device::kOpRead, 8));
    editor->readLastOperations();
    EXPECT_TRUE(editor->passportChangeEdit->text().isEmpty());
    EXPECT_TRUE(editor->normalisationChangeEdit->text().isEmpty());
    EXPECT_EQ(editor->currentPage(), EditorPage::LastOperations);
    EXPECT_EQ(editor->windowTitle(), zrt::kLinkErrorCaption);
}

// Puts the error caption up with a damaged read and then runs one good read, once for each kind of
// read the editor offers here. A read that forgets to restore the caption fails under its own
// name.
TEST_F(ParameterEditorTest, EveryGoodReadPutsTheCaptionBackAfterADamagedOne)
{
    const struct {
        const char* read;
        std::function<void(zrt::ParameterEditor&)> run;
    } cases[] = {
        {"last operations", [](zrt::ParameterEditor& e) { e.readLastOperations(); }},
        {"identification", [](zrt::ParameterEditor& e) { e.readIdentification(); }},
        {"mode", [](zrt::ParameterEditor& e) { e.readMode(); }},
        {"normalisations", [](zrt::ParameterEditor& e) { e.readNormalisations(); }},
        {"settings", [](zrt::ParameterEditor& e) { e.readSettings(true); }},
        {"clock", [](zrt::ParameterEditor& e) { e.readDeviceClock(); }},
        {"limiter text", [](zrt::ParameterEditor& e) { e.readLimiterText(); }},
        {"power log", [](zrt::ParameterEditor& e) { e.readPowerLog(); }},
        {"mode log", [](zrt::ParameterEditor& e) { e.readModeLog(); }},
    };
    testsupport::Prompts prompts;
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        // Given without a count, the rule spoils one matching read and is then used up. The first
        // case depends on that, because it reads the same block 8 again and must succeed.
        device.addFault(FaultRule::On(Fault::BadCrc, device::kOpRead, 8));
        editor->readLastOperations();
        ASSERT_EQ(editor->windowTitle(), zrt::kLinkErrorCaption);
        c.run(*editor);
        EXPECT_EQ(editor->windowTitle(), zrt::kEditorCaption);
        // A case may leave the clock timer running; stopping it keeps a tick from reading the
        // device in the middle of a later case. Stopping an idle timer does nothing.
        editor->clockTimer->stop();
    }
}

TEST_F(ParameterEditorTest, ClockPageReadsEverySecondAndStopsOnADamagedReply)
{
    testsupport::Prompts prompts;
    open();
    // A fixed PC time far from today, so that the PC edits cannot match by accident if they were
    // filled from the device or from the real clock.
    const QDateTime pc(QDate(2031, 5, 17), QTime(10, 11, 12));
    zrt::ParameterEditor::Clock() = [pc] { return pc; };

    editor->clockButton->click();
    EXPECT_EQ(editor->currentPage(), EditorPage::Clock);
    EXPECT_TRUE(editor->clockTimer->isActive());
    // The tick is called by hand and not waited for. One request in the log after the click and
    // the tick shows that opening the page reads nothing by itself and a tick reads once.
    editor->onClockTick();
    ASSERT_EQ(device.requests().size(), 1);
    EXPECT_EQ(toHex(device.requests().front().header), toHex(hex("0B 01 00 00 04 00 07 5C 0D 0A")));
    // The simulated device answers with the real date while the PC edits follow the replaced
    // clock, so swapped pairs of edits would be noticed.
    EXPECT_EQ(editor->deviceDateEdit->date(), QDate::currentDate());
    EXPECT_EQ(editor->pcDateEdit->date(), pc.date());
    EXPECT_EQ(editor->pcTimeEdit->time(), pc.time());
    EXPECT_TRUE(editor->clockTimer->isActive());

    device.addFault(FaultRule::On(Fault::BadCrc, device::kOpRead, 0));
    editor->onClockTick();
    const QString caption = editor->windowTitle();
    ASSERT_TRUE(caption.startsWith(zrt::kLinkErrorCaption));
    // After a damaged clock reply the caption goes on with two check bytes in hexadecimal, joined
    // by the Russian word for "and". Cutting off the known beginning and splitting at that word
    // leaves the two numbers.
    const QStringList checks = caption.mid(zrt::kLinkErrorCaption.size()).split(QStringLiteral(" и "));
    ASSERT_EQ(checks.size(), 2);
    EXPECT_EQ(checks[0].size(), 2);
    // The simulated damage turns over all eight bits of the check byte, so the two numbers are
    // complements: 5C would stand beside A3, since 5C xor FF is A3.
    EXPECT_EQ(checks[0].toUInt(nullptr, 16) ^ 0xFF, checks[1].toUInt(nullptr, 16)) << caption.toStdString();
    EXPECT_EQ(editor->currentPage(), EditorPage::LastOperations);
    EXPECT_FALSE(editor->clockTimer->isActive());

    // Another page shown: the next tick reads nothing and the timer stays stopped.
    editor->showClockPage();
    editor->showPage(EditorPage::Log);
    device.clearLog();
    editor->onClockTick();
    EXPECT_TRUE(device.requests().isEmpty());
    EXPECT_FALSE(editor->clockTimer->isActive());
}

// Checks the clock write from the confirmation box to the device's own note of who set the clock.
TEST_F(ParameterEditorTest, SettingTheClockSendsThePcTimeWithTheAdjustersName)
{
    testsupport::Prompts prompts;
    open(true);
    // The end of a year close to the end of the century gives large values in the date fields and
    // makes the bytes in the frame easy to tell apart.
    zrt::ParameterEditor::Clock() = [] { return QDateTime(QDate(2099, 12, 31), QTime(23, 59, 30)); };
    prompts.answerBox(platform::MsgResult::Yes);
    editor->setDeviceClock();

    ASSERT_EQ(device.requests().size(), 1);
    EXPECT_EQ(toHex(device.requests().front().header), toHex(hex("0B 02 00 00 04 28 00 D9 0D 0A")));
    // The frame starts with seconds, minutes, hours, day, month and year without the century: 1E
    // 3B 17 1F 0C 63 is 30, 59, 23, 31, 12 and 99. The 32-byte name follows after one more byte,
    // then a check byte and the ending 0D 0A. That makes 42 bytes, and the length 28 hex, or 40,
    // in the header leaves out the ending.
    EXPECT_EQ(toHex(device.requests().front().frame),
              toHex(hex("1E 3B 17 1F 0C 63 05") + kAdjusterField + hex("E0 0D 0A")));
    // The device edits already show the new time although the log holds the write alone, so it was
    // not read back.
    EXPECT_EQ(editor->deviceDateEdit->date(), QDate(2099, 12, 31));
    EXPECT_EQ(editor->deviceTimeEdit->time(), QTime(23, 59, 30));
    ASSERT_EQ(prompts.records().size(), 1);
    EXPECT_EQ(prompts.records().front().text, QStringLiteral("Подтвердждаете запись данных в прибор? "));
    EXPECT_EQ(prompts.records().front().title, QStringLiteral("Внимание!"));

    // The device itself records the time and the name from the write; reading block 8 again brings
    // them back, with the seconds left out of the text.
    editor->readLastOperations();
    EXPECT_EQ(editor->clockSetEdit->text(), QStringLiteral("31.12.2099  23:59 ") + kAdjuster);
}

// Reading a log lets events through while it waits, so buttons and timers can fire in the middle
// of it. The test starts several other actions at that moment and expects all of them to be
// ignored.
TEST_F(ParameterEditorTest, NothingElseStartsOrClosesWhileALogIsRead)
{
    testsupport::Prompts prompts;
    open();
    // With the clock page shown first, a tick has a page to work for, so the missing read comes
    // from the log in progress.
    editor->showClockPage();
    bool tried = false;
    // A zero timer fires when events are next processed, and that happens inside readPowerLog
    // below. The lambda therefore runs during the log read and not before it.
    QTimer::singleShot(0, editor, [&] {
        tried = true;
        editor->readModeLog();
        editor->clockButton->click();
        editor->onClockTick();
        editor->applyWifiKey();
        editor->reject();
    });
    editor->readPowerLog();
    // Without this check the test would pass emptily if the log read had let no events through.
    EXPECT_TRUE(tried);
    // Sixty is exactly the number of blocks in the power log; a mode log or a clock read slipping
    // in would raise it.
    EXPECT_EQ(requestsOf(device::kOpRead).size(), 60);
    EXPECT_TRUE(requestsOf(device::kOpWrite).isEmpty());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->currentPage(), EditorPage::Log);
}

TEST_F(ParameterEditorTest, WritesRefusedAtTheConfirmationSendNothing)
{
    // Each case has a preparing step, because some writes send nothing without a read before them,
    // and then a refusal would prove nothing.
    const struct {
        const char* name;
        std::function<void(zrt::ParameterEditor&)> prepare;
        std::function<void(zrt::ParameterEditor&)> write;
    } cases[] = {
        {"clock", [](auto&) {}, [](auto& e) { e.setDeviceClock(); }},
        {"limiter text", [](auto& e) { e.readLimiterText(); }, [](auto& e) { e.writeLimiterText(); }},
        {"normalisations",
         [](auto& e) {
             // The order is fixed: the list gets its rows from the read, and the edit works on the
             // row that is current.
             e.readNormalisations();
             e.calibrationList->setCurrentItem(e.calibrationList->topLevelItem(0));
             e.editCalibrationRow();
         },
         [](auto& e) { e.writeNormalisations(); }},
    };
    for (const auto& c : cases) {
        testsupport::Prompts prompts;
        open(true);
        c.prepare(*editor);
        // Cleared after the preparation, so that its reads do not count as traffic of the refused
        // write.
        device.clearLog();
        prompts.answerBox(platform::MsgResult::No);
        c.write(*editor);
        EXPECT_TRUE(device.requests().isEmpty()) << c.name;
        // The raw bytes are checked beside the parsed requests, so that even the start of a
        // command would be seen.
        EXPECT_TRUE(device.receivedBytes().isEmpty()) << c.name;
        // Hiding the editor makes the next open() a new showing.
        editor->hide();
    }
}

// Follows the text both ways: four blocks from 36 to 39 in, line ends turned for the memo, and the
// same four blocks out.
TEST_F(ParameterEditorTest, LimiterTextIsReadEditedAndWrittenBack)
{
    testsupport::Prompts prompts;
    image.setLimiterText(QStringLiteral("Кран КС-3577\nОграничитель ОНК"));
    device.setImage(image);
    open();
    EXPECT_FALSE(editor->writeLimiterTextButton->isEnabled());

    editor->readLimiterText();
    ASSERT_EQ(device.requests().size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(device.requests()[i].fields().block, 36 + i);
    EXPECT_EQ(editor->limiterTextMemo->toPlainText(), QStringLiteral("Кран КС-3577\nОграничитель ОНК"));
    EXPECT_EQ(editor->currentPage(), EditorPage::LimiterInfo);
    EXPECT_TRUE(editor->writeLimiterTextButton->isEnabled());

    editor->limiterTextMemo->setPlainText(QStringLiteral("Строка 1\nСтрока"));
    device.clearLog();
    editor->writeLimiterText();
    const auto writes = requestsOf(device::kOpWrite);
    ASSERT_EQ(writes.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(writes[i].fields().block, 36 + i);
        EXPECT_EQ(writes[i].fields().subCommand, 0);
        // The length counts 4 leading bytes, 256 of data and 1 check byte, which makes 261. The
        // ending 0D 0A is not counted, so the whole frame has 263 bytes.
        EXPECT_EQ(writes[i].fields().length, 261);
        EXPECT_EQ(writes[i].frame.size(), 263);
    }
    // A line feed of the memo goes to the device as carriage return and line feed: 8 characters, 2
    // for the line end and 6 more make 16 bytes.
    const QByteArray text = cp1251(QStringLiteral("Строка 1\r\nСтрока"));
    ASSERT_EQ(text.size(), 16);
    // What the shorter text does not fill is sent as zeros, so nothing of the old, longer text
    // stays in the device. The blocks after the first are written for the same reason, though they
    // hold no text.
    EXPECT_EQ(device.block(36), text + QByteArray(256 - 16, '\0'));
    for (int k = 37; k <= 39; ++k)
        EXPECT_EQ(device.block(k), QByteArray(256, '\0')) << k;
}

// The memo takes a little more than the device can store: of 1100 characters it keeps 1056, and
// the four blocks of 256 carry the first 1024 of them.
TEST_F(ParameterEditorTest, LimiterTextLongerThanTheAreaIsCutAndTheMemoTakesAtMost1056Characters)
{
    testsupport::Prompts prompts;
    open();
    editor->readLimiterText();
    editor->limiterTextMemo->setPlainText(QString(1100, QChar(0x0416))); // "Ж"
    EXPECT_EQ(editor->limiterTextMemo->toPlainText().size(), zrt::kLimiterMemoMaxChars);
    editor->writeLimiterText();
    for (int k = 36; k <= 39; ++k)
        EXPECT_EQ(device.block(k), QByteArray(256, '\xC6')) << k;
    // Block 40 is the first block of the power log and lies right behind the text area, so text
    // running over would damage the log.
    EXPECT_EQ(device.block(40), QByteArray(reinterpret_cast<const char*>(image.block(40).data()), 256));
}

// A read counts for the showing it was made in. After hiding and opening again the editor asks for
// a new read before it writes.
TEST_F(ParameterEditorTest, LimiterTextWriteWithoutAReadInThisShowingSendsNothing)
{
    testsupport::Prompts prompts;
    open();
    editor->readLimiterText();
    editor->hide();
    open();
    EXPECT_FALSE(editor->writeLimiterTextButton->isEnabled());
    // Typing into the memo must not switch the button on by itself.
    editor->limiterTextMemo->setPlainText(QStringLiteral("чужой текст"));
    EXPECT_FALSE(editor->writeLimiterTextButton->isEnabled());
    // Calls the method past the disabled button, which shows that the write checks the condition
    // on its own.
    editor->writeLimiterText();
    EXPECT_TRUE(device.requests().isEmpty());
}

TEST_F(ParameterEditorTest, LinkDroppedDuringTheLimiterTextWriteSaysWhatWasWritten)
{
    testsupport::Prompts prompts;
    open();
    editor->readLimiterText();
    // 700 characters fill blocks 36 and 37, put 188 into block 38 and leave block 39 with zeros,
    // so the link breaks with two blocks done and two to go.
    editor->limiterTextMemo->setPlainText(QString(700, QLatin1Char('q')));
    device.addFault(FaultRule::On(Fault::DropConnection, device::kOpWrite, 38));
    // The message has to sort the blocks by acknowledgement, so that the user knows which part of
    // the text in the device is new.
    prompts.expectMessage(kWriteFailed +
                          QStringLiteral("\nЗаписаны блоки: 36, 37.\nНе записаны блоки: 38, 39."));
    editor->writeLimiterText();
    EXPECT_EQ(device.block(37), QByteArray(256, 'q'));
    // Block 38 reached the device, but without its acknowledgement it is not called written.
    EXPECT_EQ(requestsOf(device::kOpWrite, 38).size(), 1);
    EXPECT_TRUE(requestsOf(device::kOpWrite, 39).isEmpty());
}

// The same template may be stored in three encodings. A mark at the start selects UTF-8 or UTF-16,
// and without one the bytes are taken as windows-1251.
TEST_F(ParameterEditorTest, TemplateFileHonoursAByteOrderMarkAndOtherwiseReadsWindows1251)
{
    testsupport::Prompts prompts;
    open();
    editor->limiterTextMemo->setPlainText(QStringLiteral("было"));
    editor->loadLimiterTemplate(); // no file: nothing changes
    EXPECT_EQ(editor->limiterTextMemo->toPlainText(), QStringLiteral("было"));

    const QString path = QDir(dir.path()).filePath(QStringLiteral("$ИНФО_шаблон$.txt"));
    // Makes sure that the file written below lies where the editor looks for it; otherwise all the
    // cases would quietly test a missing file.
    ASSERT_EQ(zrt::ParameterEditor::LimiterTemplatePath(), path);
    // The bytes of the UTF-16 case come from a word of six letters, two bytes each, which gives
    // the 12 in its length. Line ends in the files are carriage return and line feed, while the
    // memo gives back plain line feeds.
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {cp1251(QStringLiteral("Шаблон\r\nстрока 2")), QStringLiteral("Шаблон\nстрока 2")},
        {QByteArray("\xEF\xBB\xBF") + QStringLiteral("Шаблон UTF-8\r\n№ 5").toUtf8(),
         QStringLiteral("Шаблон UTF-8\n№ 5")},
        {QByteArray("\xFF\xFE") +
             QByteArray(reinterpret_cast<const char*>(QStringLiteral("Юникод").utf16()), 12),
         QStringLiteral("Юникод")},
    };
    for (const auto& c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        // Closing the file writes out what is still buffered before the editor opens it.
        file.close();
        editor->loadTemplateButton->click();
        EXPECT_EQ(editor->limiterTextMemo->toPlainText(), c.text);
    }
}

// The expected list is made from the image by the program's own line function, so the memo
// comparison tests reading the 60 blocks and joining them in order. The format of a line is
// checked separately on the first record.
TEST_F(ParameterEditorTest, PowerLogListsEveryRecordWithAValidTime)
{
    testsupport::Prompts prompts;
    open();
    editor->powerLogButton->click();

    const auto reads = requestsOf(device::kOpRead);
    ASSERT_EQ(reads.size(), 60);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(reads[i].fields().block, 40 + i);
    const QByteArray log(reinterpret_cast<const char*>(image.data()) + records::kPowerLogOffset, 60 * 256);
    const QStringList lines = zrt::PowerLogLines(log);
    // Guards against an almost empty log, with which the comparison below would say little.
    ASSERT_GT(lines.size(), 100);
    EXPECT_EQ(editor->logMemo->toPlainText(), lines.join(QLatin1Char('\n')));
    const records::TPowerEventRecord first = image.powerEvent(0);
    EXPECT_EQ(lines.front(),
              first.Time.ToString() + QStringLiteral(" | ") + zrt::PowerEventText(first.Event));
    EXPECT_EQ(editor->currentPage(), EditorPage::Log);
    EXPECT_FALSE(editor->logProgress->isVisible());
    // The progress counts blocks, so it stands at 60 after the last one, although the bar is
    // hidden again by then.
    EXPECT_EQ(editor->logProgress->value(), 60);
}

// Fills the whole log with blank records and puts three real ones far apart, so the memo shows
// that records without a valid time are left out and the order is kept.
TEST_F(ParameterEditorTest, ModeLogListsItsRecordsWithTheWideSeparator)
{
    testsupport::Prompts prompts;
    for (int i = 0; i < records::kModeLogRecords; ++i)
        image.setModeEvent(i, records::TModeEventRecord{});
    // The six time bytes run from the seconds to the year without the century: 5, 4, 3, 2, 1, 24
    // is 02.01.2024 03:04:05. The last number selects the mode text.
    records::TModeEventRecord crane{{5, 4, 3, 2, 1, 24}, 0, 0};
    records::TModeEventRecord excavator{{6, 4, 3, 2, 1, 24}, 0, 1};
    // The code 9 has no text. The record is still listed, with nothing behind the separator,
    // because its time is valid.
    records::TModeEventRecord strange{{7, 4, 3, 2, 1, 24}, 0, 9};
    image.setModeEvent(0, crane);
    image.setModeEvent(64, excavator);
    image.setModeEvent(127, strange);
    device.setImage(image);
    open();
    editor->readModeLog();
    const auto reads = requestsOf(device::kOpRead);
    ASSERT_EQ(reads.size(), 4);
    // The block number is sent with its low byte first: A3 01 is 01A3 hex, or 419. Four blocks
    // from there end at 422.
    EXPECT_EQ(toHex(reads.front().header), toHex(hex("0B 01 A3 01 00 05 01 30 0D 0A")));
    EXPECT_EQ(reads.back().fields().block, 422);
    EXPECT_EQ(editor->logMemo->toPlainText(),
              QStringLiteral("02.01.2024  03:04:05     |     Режим Кран\n"
                             "02.01.2024  03:04:06     |     Режим Экскаватор\n"
                             "02.01.2024  03:04:07     |     "));
}

// A block with a bad check byte or a wrong echo is asked for again, up to fifty times after the
// first request. The cases stand on both sides of that limit.
TEST_F(ParameterEditorTest, LogBlocksWithBadChecksAreAskedForAgainUpToFiftyTimes)
{
    // Fifty failures still leave the last permitted repeat to succeed; a fault that does not end
    // uses up that repeat as well.
    const struct {
        Fault fault;
        int times;
        bool complete;
    } cases[] = {
        {Fault::BadCrc, 50, true},
        {Fault::WrongEcho, 50, true},
        {Fault::BadCrc, FaultRule::kAlways, false},
        {Fault::WrongEcho, FaultRule::kAlways, false},
    };
    for (const auto& c : cases) {
        testsupport::Prompts prompts;
        open();
        // A marker text that shows afterwards whether the memo was replaced.
        editor->logMemo->setPlainText(QStringLiteral("прежний список"));
        device.clearFaults();
        device.addFault(FaultRule::On(c.fault, device::kOpRead, 41, c.times));
        if (!c.complete)
            prompts.expectMessage(kLoadFailed);
        editor->readPowerLog();
        // The first request and fifty repeats make 51 in both kinds of case: either the last one
        // succeeds or the reading gives up after it.
        EXPECT_EQ(requestsOf(device::kOpRead, 41).size(), 51) << c.times;
        // Block 42 is asked for once when block 41 came through in the end, and not at all after
        // giving up.
        EXPECT_EQ(requestsOf(device::kOpRead, 42).size(), c.complete ? 1 : 0);
        EXPECT_EQ(editor->currentPage(), c.complete ? EditorPage::Log : EditorPage::LastOperations);
        // The marker has to survive exactly when the log is incomplete, so half a log does not
        // replace the former list.
        EXPECT_EQ(editor->logMemo->toPlainText() == QStringLiteral("прежний список"), !c.complete);
        EXPECT_FALSE(editor->logProgress->isVisible());
        // The endless faults would otherwise spoil the reads of the next case.
        device.clearFaults();
        editor->hide();
    }
}

// Silence at block 45 ends the reading with the load message: the five blocks before it have come
// in, and block 46 is not asked for.
TEST_F(ParameterEditorTest, LogReadOnADeadLinkSaysSo)
{
    testsupport::Prompts prompts;
    open();
    device.addFault(FaultRule::On(Fault::Silence, device::kOpRead, 45));
    prompts.expectMessage(kLoadFailed);
    editor->readPowerLog();
    EXPECT_EQ(requestsOf(device::kOpRead, 46).size(), 0);
    EXPECT_FALSE(editor->logProgress->isVisible());
}

// Walks through the checks in front of the key write. A key of nothing but blanks counts as empty,
// the length is taken with the blanks still in place, and the two entries must agree to the
// letter.
TEST_F(ParameterEditorTest, WifiKeyIsCheckedThenSentAndTheReplyJudged)
{
    const QString ok = QStringLiteral("Ключ безопасности изменён успешно!");
    // An accepted key goes out as eight bytes, a check byte and 0D 0A. The length in the header is
    // therefore 9, without the ending.
    const struct {
        QString key;
        QString repeat;
        QString message;
        QByteArray sent; // empty: nothing sent
    } cases[] = {
        {QString(), QStringLiteral("abcdefgh"), QStringLiteral("Ключ не должен быть пустым!"), {}},
        {QStringLiteral("abcdefgh"),
         QStringLiteral("   "),
         QStringLiteral("Ключ не должен быть пустым!"),
         {}},
        {QStringLiteral("abcdefg"),
         QStringLiteral("abcdefg"),
         QStringLiteral("Минимальная длина ключа 8 символов!"),
         {}},
        // Eight characters typed: the blanks at the ends are dropped and zeros sent in their place.
        {QStringLiteral(" abcdef "), QStringLiteral(" abcdef "), ok, hex("61 62 63 64 65 66 00 00 10 0D 0A")},
        {QStringLiteral("abcdefgh"), QStringLiteral("abcdefgH"), QStringLiteral("Ключи не совпадают!"), {}},
        {QStringLiteral("ab cdefg"), QStringLiteral("ab cdefg"), ok, hex("61 62 20 63 64 65 66 67 B6 0D 0A")},
        {QStringLiteral("abcdefgh"), QStringLiteral("abcdefgh"), ok, hex("61 62 63 64 65 66 67 68 E9 0D 0A")},
    };
    for (const auto& c : cases) {
        testsupport::Prompts prompts;
        open(true); // the key write asks nothing
        // A successful key write leaves this button disabled, so it is switched on again for the
        // next case; the refusals below then show that they leave it enabled.
        editor->applyKeyButton->setEnabled(true);
        editor->newKeyEdit->setText(c.key);
        editor->repeatKeyEdit->setText(c.repeat);
        prompts.expectMessage(c.message);
        editor->applyWifiKey();
        if (c.sent.isEmpty()) {
            EXPECT_TRUE(device.requests().isEmpty()) << c.key.toStdString();
            EXPECT_TRUE(editor->applyKeyButton->isEnabled());
        } else {
            ASSERT_EQ(device.requests().size(), 1);
            EXPECT_EQ(toHex(device.requests().front().header), toHex(hex("0B 02 00 00 05 09 00 B7 0D 0A")));
            EXPECT_EQ(toHex(device.requests().front().frame), toHex(c.sent));
            // The button goes off after the device has accepted the key, while a refused entry
            // leaves it on for another try.
            EXPECT_FALSE(editor->applyKeyButton->isEnabled());
        }
        editor->hide();
    }
    // Both entries are masked, and the limit of eight characters matches the eight key bytes in
    // the frame.
    EXPECT_EQ(editor->newKeyEdit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(editor->repeatKeyEdit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(editor->newKeyEdit->maxLength(), 8);
}

// An answer that refuses the key and no answer at all give different messages. Both leave the
// button enabled, so that the user can try again.
TEST_F(ParameterEditorTest, WifiKeyRefusedOrLostIsReported)
{
    const struct {
        Fault fault;
        QString message;
    } cases[] = {
        {Fault::BadAck, QStringLiteral("Ключ безопасности НЕ изменён!")},
        {Fault::Silence, kWriteFailed},
    };
    for (const auto& c : cases) {
        testsupport::Prompts prompts;
        open();
        editor->newKeyEdit->setText(QStringLiteral("12345678"));
        editor->repeatKeyEdit->setText(QStringLiteral("12345678"));
        // No block is named, so the rule meets the first write of any block.
        device.addFault(FaultRule::On(c.fault, device::kOpWrite));
        prompts.expectMessage(c.message);
        editor->applyWifiKey();
        EXPECT_TRUE(editor->applyKeyButton->isEnabled());
        editor->hide();
    }
}

TEST_F(ParameterEditorTest, WifiKeyEditsStartWithTheKeySetting)
{
    // The setting is written before a new editor is built, because the edits take it at
    // construction and the fixture's editor exists already. The twelve characters are cut to the
    // eight the edits allow.
    platform::IniFile defaults(platform::AppPaths::DefaultsIniPath());
    defaults.WriteString(QStringLiteral("Access"), QStringLiteral("WiFiKeyDefault"),
                         QStringLiteral("key-from-ini"));
    zrt::ParameterEditor fresh(*form, program->monitoringWindow());
    EXPECT_EQ(fresh.newKeyEdit->text(), QStringLiteral("key-from"));
    EXPECT_EQ(fresh.repeatKeyEdit->text(), QStringLiteral("key-from"));
}

// Follows one row through the whole path: read, edit in the row panel, apply to the list, write to
// the device. The block that arrives is compared as a whole, so a change to another row would be
// noticed.
TEST_F(ParameterEditorTest, NormalisationsAreReadEditedRowByRowAndWrittenWithTheDataVersion)
{
    testsupport::Prompts prompts;
    records::TNormalisationBlock norm = image.normalisation();
    // The values differ from sensor to sensor, so that a row showing its neighbour's numbers is
    // found out.
    for (int s = 0; s < 4; ++s) {
        norm.Modes[0].Zero[s] = static_cast<std::int16_t>(1000 + s);
        norm.Modes[0].Nominal[s] = static_cast<std::int16_t>(-2000 - s);
    }
    // An old version number in the block shows that the write puts the current one in its place.
    norm.DataVersion[0] = 9;
    image.setNormalisation(norm);
    device.setImage(image);
    open();
    EXPECT_FALSE(editor->writeNormalisationButton->isEnabled());

    editor->normalisationButton->click();
    EXPECT_EQ(toHex(device.requests().front().header), toHex(hex("0B 01 00 00 00 05 01 A4 0D 0A")));
    EXPECT_EQ(editor->currentPage(), EditorPage::Normalisation);
    ASSERT_EQ(editor->calibrationList->topLevelItemCount(), 4);
    QTreeWidgetItem* second = editor->calibrationList->topLevelItem(1);
    EXPECT_EQ(second->text(0), QStringLiteral("Режим №1"));
    EXPECT_EQ(second->text(1), QStringLiteral("Датчик №2"));
    EXPECT_EQ(second->text(2), QStringLiteral("1001"));
    EXPECT_EQ(second->text(3), QStringLiteral("-2001"));
    // The last column is the nominal less the zero: -2001 - 1001 = -3002.
    EXPECT_EQ(second->text(4), QStringLiteral("-3002"));

    editor->calibrationList->setCurrentItem(second);
    editor->editCalibrationRow();
    EXPECT_TRUE(editor->calibrationRowPanel->isVisible());
    EXPECT_EQ(editor->calibrationRowLabel->text(), QStringLiteral("Режим №1   Датчик №2"));
    EXPECT_EQ(editor->zeroSpin->value(), 1001);
    editor->zeroSpin->setValue(100);
    editor->nominalSpin->setValue(40000); // beyond the field: held at its limit
    editor->applyCalibrationRow();
    EXPECT_FALSE(editor->calibrationRowPanel->isVisible());
    // 32767 is the largest value of the signed 16-bit field; stored unchecked, 40000 would turn
    // negative.
    EXPECT_EQ(second->text(3), QStringLiteral("32767"));

    device.clearLog();
    editor->writeNormalisationButton->click();
    ASSERT_EQ(device.requests().size(), 1);
    // The length 25 01, low byte first, is 293: 4 leading bytes, 256 of data, the 32-byte name and
    // a check byte.
    EXPECT_EQ(toHex(device.requests().front().header), toHex(hex("0B 02 00 00 01 25 01 C7 0D 0A")));
    // Starts from the block as it was put into the device and changes the edited row and the
    // version, the same changes the write should make.
    records::TNormalisationBlock expected = norm;
    expected.Modes[0].Zero[1] = 100;
    expected.Modes[0].Nominal[1] = 32767;
    expected.SetCurrentDataVersion();
    EXPECT_EQ(device.block(0), QByteArray(reinterpret_cast<const char*>(&expected), 256));
    EXPECT_EQ(device.lastName(), kAdjusterField);
    // The write uses up the change, and the button goes off again.
    EXPECT_FALSE(editor->writeNormalisationButton->isEnabled());

    // The device notes who changed its normalisations.
    editor->readLastOperations();
    EXPECT_TRUE(editor->normalisationChangeEdit->text().endsWith(QStringLiteral(" ") + kAdjuster))
        << editor->normalisationChangeEdit->text().toStdString();
}

TEST_F(ParameterEditorTest, KeyGroupIsOnTheSettingsSheetOfTheNormalisationPage)
{
    testsupport::Prompts prompts;
    open();
    editor->readNormalisations();
    editor->normalisationSheets->setCurrentWidget(editor->settingsSheet);
    // isVisible is true just when all the parents are visible too, so this proves that the sheet
    // with the key group is the one on view.
    EXPECT_TRUE(editor->newKeyEdit->isVisible());
    EXPECT_TRUE(editor->applyKeyButton->isVisible());
}

// The editor is not open here, so isVisible would be false in both editions. isHidden tells
// whether the button itself was hidden.
TEST_F(ParameterEditorTest, ServiceEditionAloneShowsTheLimiterTextButton)
{
#ifdef FULL_BUILD
    EXPECT_FALSE(editor->limiterInfoButton->isHidden());
#else
    EXPECT_TRUE(editor->limiterInfoButton->isHidden());
#endif
}

// The fixture records modal windows in a list instead of running them, which lets the test see
// what the main form would open. An empty list after the disconnect means that the form refused.
TEST_F(ParameterEditorTest, MainWindowOpensTheEditorOnlyWhileConnectedAndADisconnectClosesIt)
{
    testsupport::Prompts prompts;
    form->openParameterEditor();
    ASSERT_EQ(modals.size(), 1);
    EXPECT_EQ(modals.front(), editor);

    open();
    EXPECT_TRUE(editor->isVisible());
    link().runDisconnect();
    EXPECT_FALSE(editor->isVisible());

    modals.clear();
    form->openParameterEditor();
    EXPECT_TRUE(modals.isEmpty());
    device.clearLog();
    // Calls the read directly with no device connected; it has to return without a request and
    // without a message.
    editor->readPowerLog(); // no device: nothing is tried
    EXPECT_TRUE(device.requests().isEmpty());
}

// The one test here that runs the editor in its real modal loop, where a log read and a disconnect
// happen inside the call that opened the window.
TEST_F(ParameterEditorTest, EditorRunsModallyFromTheMainWindowUntilADisconnect)
{
    testsupport::Prompts prompts;
    form->findChild<QCheckBox*>(QStringLiteral("cbCheck"))->setChecked(false);
    // Removes the hook that records modal windows; without this the click below would return at
    // once.
    platform::SetModalHook({}); // the real modal loop
    bool shownModal = false;
    // Queued before the click, this runs as soon as the editor's modal loop handles events. It
    // notes the state of the window, reads a log and then drops the link.
    QTimer::singleShot(0, editor, [&] {
        shownModal = editor->isVisible() && editor->isModal();
        editor->readPowerLog();
        link().runDisconnect();
    });
    // If the disconnect did not close the editor, the click below would not return. After ten
    // seconds this timer closes it, and the test fails instead of hanging.
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, editor, &QDialog::reject);
    safety.start(10000);
    mainButton("sBitBtn13")->click(); // returns when the editor has closed
    // A single-shot timer is inactive once it has fired, so a running one proves that the
    // disconnect closed the editor.
    EXPECT_TRUE(safety.isActive()) << "the disconnect did not close the editor";
    EXPECT_TRUE(shownModal);
    EXPECT_FALSE(editor->isVisible());
    // Block 99 is the last of the power log, so the log was read to its end inside the modal loop.
    EXPECT_EQ(requestsOf(device::kOpRead, 99).size(), 1);
    EXPECT_EQ(editor->currentPage(), EditorPage::LastOperations); // closing empties the last operations
    EXPECT_TRUE(editor->passportChangeEdit->text().isEmpty());
}

TEST_F(ParameterEditorTest, WheelStepsThePagesByTwentyPixels)
{
    testsupport::Prompts prompts;
    open();
    // The editor starts maximised; it must be put into the normal state for the size to take
    // effect.
    editor->setWindowState(Qt::WindowNoState);
    editor->resize(800, 600);
    editor->readNormalisations();
    QScrollBar* bar = editor->pageScroll->verticalScrollBar();
    bar->setRange(0, 1000); // the page's own height depends on the fonts of the machine
    bar->setValue(100);
    // One notch of the wheel is 120 units, and a negative turn moves down: 100 goes to 120, then
    // two notches up lead to 80.
    editor->onWheel(-120);
    EXPECT_EQ(bar->value(), 120);
    editor->onWheel(120);
    editor->onWheel(120);
    EXPECT_EQ(bar->value(), 80);
}

// Visits the pages through their buttons at the smallest permitted size and compares the room they
// need with the room they get. The vertical bar must be there exactly when the height does not
// suffice.
TEST_F(ParameterEditorTest, EveryPageIsReadableAtTheSmallestSizeAndScrollsOnlyWhenItCannotFit)
{
    testsupport::Prompts prompts;
    open();
    editor->setWindowState(Qt::WindowNoState);
    editor->resize(800, 600);
    // Layout changes wait in the event queue. Delivering them here settles the sizes without
    // running an event loop, and it has to be repeated after each change of page or size.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QPushButton* button :
         {editor->lastOperationsButton, editor->identificationButton, editor->modesButton,
          editor->normalisationButton, editor->globalSettingsButton, editor->clockButton,
          editor->limiterInfoButton, editor->powerLogButton, editor->modeLogButton}) {
        // The button for the limiter text is hidden in one of the editions, and its page is then
        // left out.
        if (!button->isVisibleTo(editor))
            continue;
        SCOPED_TRACE(button->objectName().toStdString());
        button->click();
        // The clock button starts the timer, whose ticks would go on reading the device while
        // other pages are measured.
        editor->clockTimer->stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(editor->size(), QSize(800, 600));
        QWidget* page = editor->pages->currentWidget();
        const QSize needed = page->minimumSizeHint();
        const QSize room = editor->pageScroll->viewport()->size();
        // Nothing scrolls sideways: every page fits the width left beside the page buttons.
        EXPECT_LE(needed.width(), room.width()) << page->objectName().toStdString();
        EXPECT_FALSE(editor->pageScroll->horizontalScrollBar()->isVisible());
        // Downwards only a page that needs more than the height scrolls; a page whose rows wrap needs the
        // height of its rows wrapped at the width it has without a scroll bar.
        const QScrollBar* bar = editor->pageScroll->verticalScrollBar();
        // A visible bar takes its width from the viewport. The width is added back, because the
        // question is whether the page would fit if there were no bar: 580 beside a bar of 16 is
        // measured as 596.
        const int width = room.width() + (bar->isVisible() ? bar->width() : 0);
        const int height = page->hasHeightForWidth() ? page->heightForWidth(width) : needed.height();
        // Compares two truth values, so a needless bar fails in the same way as a missing one.
        EXPECT_EQ(bar->isVisible(), height > room.height())
            << page->objectName().toStdString() << " needs " << height << " of " << room.height();
        // The page is laid out at the room it has, at least at its minimum.
        EXPECT_GE(page->width(), needed.width());
    }
    // A normalisation row being edited fits as well.
    editor->normalisationButton->click();
    ASSERT_GT(editor->calibrationList->topLevelItemCount(), 0);
    editor->calibrationList->setCurrentItem(editor->calibrationList->topLevelItem(0));
    editor->editCalibrationRow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ASSERT_TRUE(editor->calibrationRowPanel->isVisible());
    EXPECT_LE(editor->pages->currentWidget()->minimumSizeHint().width(),
              editor->pageScroll->viewport()->width());
    EXPECT_FALSE(editor->pageScroll->horizontalScrollBar()->isVisible());
    // Leaves the row edit before another page is opened.
    editor->cancelCalibrationRow();

    // The mode page's panels go one below the other only while they cannot stand side by side.
    editor->modesButton->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_TRUE(editor->modePage->panelsStacked());
    // At 800 pixels the panels are stacked; 1400 has to be enough for them side by side, as the
    // width check below confirms against the viewport.
    editor->resize(1400, 900);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_FALSE(editor->modePage->panelsStacked());
    EXPECT_LE(editor->modePage->sideBySideWidth(), editor->pageScroll->viewport()->width());
}

// Looks at the window as built, before it is shown. Pages are picked by index here, so moving one
// in the stack changes these expectations.
TEST_F(ParameterEditorTest, EditorIsModalMaximisedAndAtLeast800By600)
{
    EXPECT_EQ(editor->objectName(), QStringLiteral("Form10"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("ИЗМЕНЕНИЕ ПАПАМЕТРОВ"));
    EXPECT_TRUE(editor->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(editor->minimumSize(), QSize(800, 600));
    EXPECT_EQ(editor->pages->count(), 8);
    EXPECT_EQ(editor->pages->widget(4)->objectName(), QStringLiteral("tsTime"));
    EXPECT_EQ(editor->pages->widget(6)->objectName(), QStringLiteral("tsNone"));
}

} // namespace

namespace
{

// Reads the mode block, applies it unchanged and writes it, then compares the bytes sent with
// those read. Outside the bytes that the apply sets itself nothing may differ.
TEST_F(ParameterEditorTest, ModeReadApplyWriteSendsTheBlockWithOnlyTheApplysBytesChanged)
{
    testsupport::Prompts prompts;
    open();
    EXPECT_FALSE(editor->modePage->applyButton->isEnabled());
    EXPECT_FALSE(editor->writeModeButton->isEnabled());
    editor->modesButton->click();
    ASSERT_EQ(device.requests().size(), 1);
    EXPECT_EQ(toHex(device.requests().front().header), toHex(hex("0B 01 01 00 00 05 01 77 0D 0A")));
    EXPECT_EQ(editor->currentPage(), EditorPage::Mode);
    EXPECT_TRUE(editor->modePage->applyButton->isEnabled());

    // Applying ends in a message box, so its answer has to be queued before the click.
    prompts.answerBox(platform::MsgResult::Ok);
    editor->modePage->applyButton->click();
    ASSERT_EQ(prompts.records().size(), 1);
    EXPECT_EQ(prompts.records().front().text, QStringLiteral("Режим сконфигурирован!"));
    EXPECT_TRUE(editor->writeModeButton->isEnabled());

    device.clearLog();
    // Taken before the write, because the write replaces this block in the device.
    const QByteArray read = device.block(1);
    editor->writeModeButton->click();
    ASSERT_EQ(device.requests().size(), 1);
    EXPECT_EQ(toHex(device.requests().front().header), toHex(hex("0B 02 01 00 02 25 01 DE 0D 0A")));
    const QByteArray frame = device.requests().front().frame;
    // 4 leading bytes, 256 of data, the 32-byte name, a check byte and the two ending bytes make
    // 295. The data starts at 4 and the name at 260.
    ASSERT_EQ(frame.size(), 295);
    EXPECT_EQ(frame.mid(260, 32), kAdjusterField);
    const QByteArray sent = frame.mid(4, 256);
    for (int i = 0; i < 256; ++i) {
        // The apply sets the device code, its flag bits and the recomputed reach corrections.
        if (i == 0 || i == 21 || i == 22 || (i >= 35 && i < 59))
            continue;
        EXPECT_EQ(sent[i], read[i]) << "byte " << i;
    }
    // The mask E8 asks for bits 7, 6, 5 and 3 to be set and leaves the other bits open. In the
    // next byte the mask 21 looks at bits 5 and 0 and wants the first set and the second clear.
    EXPECT_EQ(static_cast<std::uint8_t>(sent[21]) & 0xE8, 0xE8);
    EXPECT_EQ(static_cast<std::uint8_t>(sent[22]) & 0x21, 0x20);
    // Another write needs another apply.
    EXPECT_FALSE(editor->writeModeButton->isEnabled());
}

// Both failures leave no mode to apply, but they look different: a bad check byte changes the
// caption and goes back to the last operations, while silence keeps the usual caption and the mode
// page.
TEST_F(ParameterEditorTest, ModeReadFailuresLeaveNothingToApply)
{
    const struct {
        Fault fault;
        QString caption;
        QString message;
        EditorPage page;
    } cases[] = {
        {Fault::BadCrc, QStringLiteral("Ошибка CRC по прямой связи!   "),
         QStringLiteral("Режим не загружен! Повторите действие ещё раз."), EditorPage::LastOperations},
        {Fault::Silence, zrt::kEditorCaption,
         QStringLiteral(
             "Режим не загружен! Повторите действие ещё раз. Если не поможет, то перезапустите прибор."),
         EditorPage::Mode},
    };
    for (const auto& c : cases) {
        testsupport::Prompts prompts;
        open();
        device.addFault(FaultRule::On(c.fault, device::kOpRead, 1));
        prompts.expectMessage(c.message);
        editor->readMode();
        EXPECT_EQ(editor->windowTitle(), c.caption);
        EXPECT_EQ(editor->currentPage(), c.page);
        EXPECT_FALSE(editor->modePage->applyButton->isEnabled());
        // Both methods are called past their disabled buttons and have to do nothing without a
        // mode that was read.
        editor->applyMode();
        editor->writeMode();
        EXPECT_TRUE(requestsOf(device::kOpWrite).isEmpty());
        device.clearFaults();
        editor->hide();
    }
}

} // namespace

namespace
{

// Adds a passport with a known inspection date and no installation, the state in which the editor
// still offers the installation date.
class IdentificationTest : public ParameterEditorTest
{
protected:
    void SetUp() override
    {
        // The base has already connected the form with the unchanged image. The new image replaces
        // it in the running device, and the tests see it with their next read.
        ParameterEditorTest::SetUp();
        records::TIdentBlock block = image.identBlock();
        block.RegSetup = 0;      // not installed yet
        block.OTK_Setup = 45000; // 15.03.2023
        image.setIdentBlock(block);
        device.setImage(image);
    }

    // Fills all four fields about the adjuster, because the installation date stays locked while
    // one of them is empty.
    void fillAdjuster()
    {
        editor->adjusterNameEdit->setText(QStringLiteral("Сидоров С.С."));
        editor->adjusterWorkplaceEdit->setText(QStringLiteral("ООО Наладка"));
        editor->adjusterCertificateEdit->setText(QStringLiteral("№ 17 от 01.02.2020, Тула"));
        editor->adjusterCertificateTermEdit->setText(QStringLiteral("до 01.02.2030"));
    }

    // The record spans blocks 6 and 7, two halves of 256 bytes. Joining them gives the device's
    // own view of what was written, apart from the editor's buffers.
    records::TIdentBlock deviceIdent() const
    {
        records::TIdentBlock block;
        const QByteArray bytes = device.block(6) + device.block(7);
        std::memcpy(&block, bytes.constData(), sizeof block);
        return block;
    }
};

// The passport takes two requests, one for each half. A day number of zero means not installed:
// the date is shown empty and enabled, and the adjuster's group is visible.
TEST_F(IdentificationTest, ReadShowsThePassportAndOffersTheInstallationOnce)
{
    testsupport::Prompts prompts;
    open();
    editor->identificationButton->click();
    ASSERT_EQ(device.requests().size(), 2);
    EXPECT_EQ(toHex(device.requests()[0].header), toHex(hex("0B 01 06 00 00 05 01 2C 0D 0A")));
    EXPECT_EQ(toHex(device.requests()[1].header), toHex(hex("0B 01 07 00 00 05 01 FF 0D 0A")));
    const records::TIdentInfo info = records::DecodeIdentBlock(image.identBlock());
    EXPECT_EQ(editor->currentPage(), EditorPage::Identification);
    EXPECT_EQ(editor->craneTypeEdit->text(), info.Marka);
    EXPECT_EQ(editor->recorderSerialEdit->text(), info.RegNum);
    EXPECT_EQ(editor->craneYearEdit->text(), QString::number(info.Year));
    EXPECT_EQ(editor->inspectionDateEdit->date(), QDate(2023, 3, 15));
    EXPECT_TRUE(editor->installDateEdit->text().isEmpty());
    EXPECT_TRUE(editor->installDateEdit->isEnabled());
    EXPECT_TRUE(editor->adjusterGroup->isVisible());
    EXPECT_TRUE(editor->writeIdentificationButton->isEnabled());
}

TEST_F(IdentificationTest, ChecksStopTheWriteBeforeAnythingIsSent)
{
    // The edit is given as a pointer to a member, so that one loop can spoil a different field in
    // each case. The texts lie just outside the permitted years, are not a number, or are empty.
    const struct {
        QLineEdit* zrt::ParameterEditor::*edit;
        QString text;
        QString message;
    } cases[] = {
        {&zrt::ParameterEditor::recorderYearEdit, QStringLiteral("1999"),
         QStringLiteral("Неправильно указан год изготовления регистратора параметров!")},
        {&zrt::ParameterEditor::recorderYearEdit, QStringLiteral("20a1"),
         QStringLiteral("Неправильно указан год изготовления регистратора параметров!")},
        {&zrt::ParameterEditor::craneYearEdit, QStringLiteral("1899"),
         QStringLiteral("Неправильно указан год изготовления крана!")},
        {&zrt::ParameterEditor::craneYearEdit, QStringLiteral("2051"),
         QStringLiteral("Неправильно указан год изготовления крана!")},
        {&zrt::ParameterEditor::serviceLifeEdit, QString(),
         QStringLiteral("Неправильно указан нормативный срок службы крана!")},
    };
    for (const auto& c : cases) {
        testsupport::Prompts prompts;
        open();
        // Reading again puts good values back into all the fields, so a case fails on its own
        // field and not on that of the case before.
        editor->readIdentification();
        device.clearLog();
        (editor->*c.edit)->setText(c.text);
        prompts.expectMessage(c.message);
        editor->writeIdentification();
        EXPECT_TRUE(device.requests().isEmpty()) << c.text.toStdString();
        EXPECT_TRUE(device.receivedBytes().isEmpty());
        editor->hide();
    }
}

// Writes a passport with an owner too long for its field and decodes what the device then holds.
TEST_F(IdentificationTest, WriteSendsBothHalvesWithFieldsCutToTheirWidth)
{
    testsupport::Prompts prompts;
    open();
    editor->readIdentification();
    // The adjuster's fields come before the date, since a date is not taken while they are
    // incomplete.
    fillAdjuster();
    editor->craneOwnerEdit->setText(QString(64, QChar(0x0416)));
    editor->serviceLifeEdit->setText(QStringLiteral("12"));
    editor->installDateEdit->pick(QDate(2024, 5, 6));
    EXPECT_EQ(editor->installDateEdit->date(), QDate(2024, 5, 6));
    device.clearLog();
    editor->writeIdentificationButton->click();
    const auto writes = requestsOf(device::kOpWrite);
    ASSERT_EQ(writes.size(), 2);
    // The two headers differ in the block number and the check byte; both halves carry the
    // adjuster's name, which gives the length 293 each.
    EXPECT_EQ(toHex(writes[0].header), toHex(hex("0B 02 06 00 03 25 01 C3 0D 0A")));
    EXPECT_EQ(toHex(writes[1].header), toHex(hex("0B 02 07 00 03 25 01 10 0D 0A")));
    const records::TIdentBlock written = deviceIdent();
    const records::TIdentInfo info = records::DecodeIdentBlock(written);
    // 64 letters were typed and 50 are stored, the width of the field.
    EXPECT_EQ(info.Owner, QString(50, QChar(0x0416)));
    EXPECT_EQ(info.Group, records::DecodeIdentBlock(image.identBlock()).Group);
    EXPECT_EQ(info.Srok, 12.0f);
    EXPECT_EQ(written.RegSetup, records::DateToDayNumber(QDate(2024, 5, 6)));
    EXPECT_EQ(info.FIO_Naladchika, QStringLiteral("Сидоров С.С."));
    EXPECT_EQ(written.SrokYears, 0);
    const QByteArray raw(reinterpret_cast<const char*>(&written), sizeof written);
    // The record has 512 bytes, and the last 40, from 472 on, are sent as zeros.
    EXPECT_EQ(raw.mid(472), QByteArray(40, '\0'));
    EXPECT_EQ(device.lastName(), kAdjusterField);

    // Installed: the next read offers neither the date nor the adjuster.
    editor->readIdentification();
    EXPECT_FALSE(editor->installDateEdit->isEnabled());
    EXPECT_FALSE(editor->adjusterGroup->isVisible());
    // The device notes the passport change.
    editor->readLastOperations();
    EXPECT_TRUE(editor->passportChangeEdit->text().endsWith(kAdjuster));
}

// The number is shown with a decimal comma and at least one decimal, and enough digits that
// turning the text back gives the same float.
TEST_F(IdentificationTest, ServiceLifeIsShownInFullAndAnUnchangedWriteKeepsItsBits)
{
    const struct {
        float stored;
        QString shown;
    } cases[] = {
        {7.5f, QStringLiteral("7,5")},          {25.5f, QStringLiteral("25,5")},
        {125.25f, QStringLiteral("125,25")},    {12.3457f, QStringLiteral("12,3457")},
        {-3.0f, QStringLiteral("-3,0")},        {1000.0f, QStringLiteral("1000,0")},
    };
    for (const auto& c : cases) {
        records::TIdentBlock block = image.identBlock();
        block.Srok = c.stored;
        image.setIdentBlock(block);
        device.setImage(image);
        testsupport::Prompts prompts;
        open();
        editor->readIdentification();
        EXPECT_EQ(editor->serviceLifeEdit->text(), c.shown);
        editor->writeIdentification();
        const float written = deviceIdent().Srok;
        // Compares the bits and not the values, so that a loss in the last place on the way
        // through the text is found.
        EXPECT_EQ(std::memcmp(&written, &c.stored, sizeof written), 0) << c.shown.toStdString();
        editor->hide();
    }
    // Typed, it is taken as it reads, also past the two characters of the edit as built.
    testsupport::Prompts prompts;
    open();
    editor->readIdentification();
    editor->serviceLifeEdit->setText(QStringLiteral("30,5"));
    editor->writeIdentification();
    EXPECT_EQ(deviceIdent().Srok, 30.5f);
}

// The inspection date can be changed when the current adjuster is on a list in the settings. The
// list is split at semicolons, blanks around a name are dropped, and capital letters matter.
TEST_F(IdentificationTest, InspectionDateOnlyForTheListedInspectors)
{
    // The case without a setting must stay first: the later ones write to the settings file, and
    // what they write remains there.
    const struct {
        const char* setting;
        bool taken;
    } cases[] = {{nullptr, false}, {"", false}, {";  ;", false}, {"Петров; Иванов", true}, {"иванов", false}};
    for (const auto& c : cases) {
        testsupport::Prompts prompts;
        if (c.setting)
            ini().WriteString(QStringLiteral("Main"), QStringLiteral("OtkInspectors"),
                              QString::fromUtf8(c.setting));
        open();
        editor->readIdentification();
        editor->inspectionDateEdit->pick(QDate(2024, 1, 9));
        // A refused date leaves the one from the device, 15.03.2023, in the edit.
        EXPECT_EQ(editor->inspectionDateEdit->date(), c.taken ? QDate(2024, 1, 9) : QDate(2023, 3, 15))
            << (c.setting ? c.setting : "(none)");
        editor->hide();
    }
}

// Tries the two conditions one after the other: a date before the inspection is dropped without a
// word, and one on the day itself brings the message while the adjuster's fields are incomplete.
TEST_F(IdentificationTest, InstallationDateNeedsTheAdjusterAndNoEarlierThanTheInspection)
{
    testsupport::Prompts prompts;
    records::TIdentBlock block = image.identBlock();
    // Without a stored name the adjuster's group is incomplete right after the read.
    std::memset(block.FIO_Naladchika, 0, sizeof block.FIO_Naladchika);
    image.setIdentBlock(block);
    device.setImage(image);
    open();
    editor->readIdentification();
    editor->installDateEdit->pick(QDate(2023, 3, 14)); // before the inspection: refused silently
    EXPECT_TRUE(editor->installDateEdit->text().isEmpty());
    prompts.expectMessage(QStringLiteral("Необходимо заполнить все поля в группе 'Идентификация наладчика "
                                         "производившего установку прибора на кран'"));
    editor->installDateEdit->pick(QDate(2023, 3, 15));
    EXPECT_TRUE(editor->installDateEdit->text().isEmpty());
    fillAdjuster();
    EXPECT_TRUE(editor->installDateEdit->isEnabled());
    // One emptied field is enough to lock the date again.
    editor->adjusterWorkplaceEdit->clear();
    EXPECT_FALSE(editor->installDateEdit->isEnabled());
    fillAdjuster();
    editor->installDateEdit->pick(QDate(2023, 3, 15));
    // The day of the inspection itself is accepted, so the limit is inclusive.
    EXPECT_EQ(editor->installDateEdit->text(), QStringLiteral("15.03.2023"));
}

#ifdef FULL_BUILD
TEST_F(IdentificationTest, NewInstallationClearsTheDateForTheNextWrite)
{
    testsupport::Prompts prompts;
    records::TIdentBlock block = image.identBlock();
    // Day 45100 is 23.06.2023, a hundred days after the inspection; a number other than zero
    // counts as installed and locks the date.
    block.RegSetup = 45100;
    image.setIdentBlock(block);
    device.setImage(image);
    open();
    editor->readIdentification();
    EXPECT_FALSE(editor->installDateEdit->isEnabled());
    editor->prepareNewInstallation();
    EXPECT_TRUE(editor->adjusterNameEdit->text().isEmpty());
    EXPECT_TRUE(editor->installDateEdit->text().isEmpty());
    editor->writeIdentification();
    // The cleared date is stored as day zero, the same mark as for a recorder that was not yet
    // installed, so the next read offers the installation again.
    EXPECT_EQ(deviceIdent().RegSetup, 0);
    editor->readIdentification();
    EXPECT_TRUE(editor->adjusterGroup->isVisible());
    EXPECT_TRUE(editor->installDateEdit->isEnabled());
}
#endif

} // namespace

namespace
{

// Puts a settings record with known numbers into the device, so that the tests can follow single
// bytes from the block to the widgets and back.
class SettingsPageTest : public ParameterEditorTest
{
protected:
    void SetUp() override
    {
        ParameterEditorTest::SetUp();
        records::TGlobalSettings s = image.globalSettings();
        s.Interval_Oprosa = 300;
        s.PredvarTime = 200;
        s.FirstFiltr = 16;
        s.SecondFiltr = 64;
        s.COMFlags = 0x06; // off, bits 1 and 2: 9600 wins
        s.COMInterval = 5;
        s.COMAddr = 7;
        s.COMProtokol = 2;
        s.LINFlags = 0x81;
        s.LINInterval = 10;
        s.LINAddr = 254;
        s.LINProtokol = 1;
        s.ControlB = 0x30; // byte order swapped, access point hidden, no external unit
        // Inputs 1 to 4 get the functions 4, 3, 2 and 1, a reversed order that would show up if
        // rows were swapped; the other inputs hold -1 for no function.
        for (int k = 0; k < 16; ++k)
            s.In[k] = static_cast<std::int8_t>(k < 4 ? 4 - k : -1);
        // Outputs 1 to 8 each get one bit, the first bit 0 and the eighth bit 7; the remaining
        // outputs hold zero and are shown without a selection.
        for (int k = 0; k < 15; ++k)
            s.Out[k] = static_cast<std::uint8_t>(k < 8 ? 1u << k : 0);
        image.setGlobalSettings(s);
        device.setImage(image);
    }
};

// Checks the decoding of the record first and then when it is read again: on choosing the settings
// sheet, and on returning to its page while that sheet is selected.
TEST_F(SettingsPageTest, ReadShowsTheRecordAndTheSettingsSheetReadsWhenShown)
{
    testsupport::Prompts prompts;
    open();
    editor->globalSettingsButton->click();
    ASSERT_EQ(device.requests().size(), 1);
    EXPECT_EQ(toHex(device.requests().front().header), toHex(hex("0B 01 05 00 00 05 01 68 0D 0A")));
    EXPECT_EQ(editor->currentPage(), EditorPage::Settings);
    EXPECT_EQ(editor->pollIntervalSpin->value(), 300);
    EXPECT_EQ(editor->preliminaryStopSpin->value(), 200);
    EXPECT_FALSE(editor->comPort.on->isChecked());
    EXPECT_EQ(editor->comPort.speed->currentText(), QStringLiteral("9600"));
    // The device stores intervals in units of 100, so the stored 5 is shown as 500.
    EXPECT_EQ(editor->comPort.interval->value(), 500);
    EXPECT_EQ(editor->comPort.address->value(), 7);
    EXPECT_EQ(editor->comPort.protocol->currentText(), QStringLiteral("ModBus RTU"));
    EXPECT_TRUE(editor->linPort.on->isChecked());
    // In the byte 81 bit 0 switches the port on and bit 7 selects 460800.
    EXPECT_EQ(editor->linPort.speed->currentText(), QStringLiteral("460800"));
    EXPECT_TRUE(editor->byteOrderBox->isChecked());
    EXPECT_FALSE(editor->byteOrderBox->isEnabled());
    EXPECT_TRUE(editor->hiddenAccessPointBox->isChecked());
    EXPECT_EQ(editor->inputCombos[0]->currentIndex(), 4);
    EXPECT_EQ(editor->inputCombos[3]->currentIndex(), 1);
    EXPECT_EQ(editor->inputCombos[9]->currentIndex(), 0);
    EXPECT_EQ(editor->outputCombos[2]->currentText(), QStringLiteral("Out 3"));
    EXPECT_EQ(editor->outputCombos[10]->currentIndex(), -1);

    // The sheet "Настройки" reads again when it is shown.
    editor->readNormalisations();
    device.clearLog();
    editor->normalisationSheets->setCurrentWidget(editor->settingsSheet);
    ASSERT_EQ(device.requests().size(), 1);
    EXPECT_EQ(device.requests().front().fields().block, 5);
    // The sheet takes the settings read without moving the editor to the settings page.
    EXPECT_EQ(editor->currentPage(), EditorPage::Normalisation);

    // ... and when its page comes into view with the sheet selected.
    device.clearLog();
    editor->normalisationButton->click();
    // The page first reads its own block 0 and then block 5 for the sheet in view.
    ASSERT_EQ(device.requests().size(), 2);
    EXPECT_EQ(device.requests()[0].fields().block, 0);
    EXPECT_EQ(device.requests()[1].fields().block, 5);
    EXPECT_TRUE(editor->applySettingsButton->isEnabled());
}

TEST_F(SettingsPageTest, PortBytesFollowTheSpeedBitTable)
{
    // Bit 0 says that the port is on, and one further bit stands for the speed: 80 for 460800, 40
    // for 230400, 20 for 115200, 04 for 9600 and 02 for 4800. So 115200 on a port that is on gives
    // 21.
    const struct {
        bool on;
        const char* speed;
        std::uint8_t byte;
    } cases[] = {{true, "460800", 0x81},
                 {true, "230400", 0x41},
                 {false, "4800", 0x02},
                 {false, "9600", 0x04},
                 {true, "115200", 0x21}};
    for (const auto& c : cases) {
        testsupport::Prompts prompts;
        open();
        editor->readSettings(true);
        editor->comPort.on->setChecked(c.on);
        editor->comPort.speed->setCurrentText(QString::fromLatin1(c.speed));
        editor->comPort.interval->setValue(1200);
        editor->applySettings();
        EXPECT_EQ(editor->SettingsBuffer[82], c.byte) << c.speed;
        // The interval of 1200 goes back into the record as 12.
        EXPECT_EQ(editor->SettingsBuffer[79], 12);
        editor->hide();
    }
}

// A write without an apply brings a reminder and sends nothing. After an apply the block goes out
// with the changed number, and the bytes that were not changed go back as they were read.
TEST_F(SettingsPageTest, WriteNeedsAnApplyAndSendsWhatNoPageShowsAsRead)
{
    testsupport::Prompts prompts;
    open();
    editor->readSettings(true);
    const QByteArray read = device.block(5);
    device.clearLog();
    prompts.expectMessage(QStringLiteral(
        "Сначала нажмите на кнопку \"Применить\", а после на кнопку \"Записать настройки в прибор\"!"));
    editor->writeSettingsButton->click();
    EXPECT_TRUE(device.requests().isEmpty());

    // The largest 16-bit value fills both bytes at the start of the record with FF.
    editor->pollIntervalSpin->setValue(65535);
    editor->applySettingsButton->click();
    editor->writeSettingsSheetButton->click();
    ASSERT_EQ(device.requests().size(), 1);
    EXPECT_EQ(toHex(device.requests().front().header), toHex(hex("0B 02 05 00 02 25 01 C1 0D 0A")));
    const QByteArray sent = device.requests().front().frame.mid(4, 256);
    EXPECT_EQ(static_cast<std::uint8_t>(sent[0]), 0xFF);
    EXPECT_EQ(static_cast<std::uint8_t>(sent[1]), 0xFF);
    // The port read with two speed bits goes back with the one it showed.
    EXPECT_EQ(static_cast<std::uint8_t>(sent[82]), 0x04);
    for (int i = 2; i < 256; ++i) {
        if (i != 82) {
            EXPECT_EQ(sent[i], read[i]) << "byte " << i; // the sheet's apply stores the values as shown
        }
    }

    // The marks are cleared by the write.
    device.clearLog();
    prompts.expectMessage();
    // A second write straight after the first is refused with the reminder, since the write has
    // used up the apply.
    editor->writeSettings();
    EXPECT_TRUE(device.requests().isEmpty());
}

TEST_F(SettingsPageTest, NothingIsAppliedOrWrittenBeforeAGoodRead)
{
    testsupport::Prompts prompts;
    device.addFault(FaultRule::On(Fault::Silence, device::kOpRead, 5));
    open();
    prompts.expectMessage(QStringLiteral(
        "Настройки не загружены! Повторите действие ещё раз. Если не поможет, то перезапустите прибор."));
    editor->readSettings(true);
    EXPECT_FALSE(editor->applySettingsButton->isEnabled());
    EXPECT_FALSE(editor->writeSettingsButton->isEnabled());
    // Called past the disabled buttons; after a failed read neither method may build or send a
    // record.
    editor->applySettings();
    editor->writeSettings();
    EXPECT_TRUE(requestsOf(device::kOpWrite).isEmpty());
}

// Goes through the rules of the input and output rows in one showing: a function belongs to one
// input, clearing works on one row or all, and opening a list brings back the stored function. The
// bytes are checked after the apply at the end.
TEST_F(SettingsPageTest, InputAndOutputRowsKeepOneFunctionEachAndApply)
{
    testsupport::Prompts prompts;
    open();
    editor->readSettings(true);

    editor->inputCombos[1]->setCurrentIndex(4); // "Блокировка", held by In1
    // The handler is called by hand after the index is set. The row changed last keeps the
    // function, and the row that held it falls back to no function.
    editor->onInputChanged(1);
    EXPECT_EQ(editor->inputCombos[0]->currentIndex(), 0);

    editor->onInputClearKey(2, false);
    EXPECT_EQ(editor->inputCombos[2]->currentIndex(), 0);
    EXPECT_EQ(editor->inputCombos[3]->currentIndex(), 1);
    // The second argument tells whether Shift was held; with it all rows of the group are cleared,
    // without it just the given one.
    editor->onInputClearKey(2, true);
    for (QComboBox* c : editor->inputCombos)
        EXPECT_EQ(c->currentIndex(), 0);
    EXPECT_EQ(editor->outputCombos[0]->currentIndex(), 0); // Shift+Delete on inputs leaves the outputs

    // Nothing has been applied yet, so the stored function of the first input is still the 4 from
    // the device.
    editor->onInputDropDown(0); // opening the list puts back the stored function
    EXPECT_EQ(editor->inputCombos[0]->currentIndex(), 4);

    editor->outputCombos[2]->setCurrentIndex(-1);
    editor->onOutputDropDown(2);
    EXPECT_EQ(editor->outputCombos[2]->currentText(), QStringLiteral("Out 3"));
    editor->onOutputClearKey(0, true);
    for (QComboBox* c : editor->outputCombos)
        EXPECT_EQ(c->currentIndex(), -1);

    editor->inputDefaults();
    editor->outputDefaults();
    editor->externalUnitBox->setChecked(true);
    EXPECT_FALSE(editor->externalInputPanels[0]->isHidden());
    // Sets a function twice without calling the change handler, so the double is still there when
    // the apply runs and has to settle it.
    editor->inputCombos[12]->setCurrentIndex(3); // also "Режим экскаватора", held by In2
    editor->applyInputsOutputs();
    // Byte 87 + k holds the function of input k, counted from zero, and byte 103 + k the bits of
    // output k. Byte 106 is thus the fourth output with bit 3, which is 08.
    const auto& r = editor->SettingsBuffer;
    EXPECT_EQ(r[87], 4);
    EXPECT_EQ(r[88], 3);
    EXPECT_EQ(r[89], 1);
    EXPECT_EQ(r[90], 2);
    EXPECT_EQ(r[87 + 12], 0); // the lower input kept it
    EXPECT_EQ(r[103], 0x01);
    EXPECT_EQ(r[106], 0x08);
    EXPECT_EQ(r[107], 0x00);
    // The switches were 30 when read; the external unit adds bit 2, which gives 34.
    EXPECT_EQ(r[3], 0x34); // external unit on, the other switches as read
}

// Puts numbers outside the usual ranges into the record. They have to be shown as they are, and
// the usual ranges have to return with the next normal record.
TEST_F(SettingsPageTest, NumbersOutsideTheSpinsRangesAreShownAsTheDeviceHoldsThem)
{
    // A copy from before the changes, needed at the end to bring the ranges back.
    const records::TRecorderImage inRange = image;
    records::TGlobalSettings s = image.globalSettings();
    s.Interval_Oprosa = 3;
    s.PredvarTime = 0;
    s.FirstFiltr = 33;
    s.SecondFiltr = 0;
    s.COMInterval = 51;
    s.COMAddr = 255;
    s.LINInterval = 0;
    s.LINAddr = 0;
    image.setGlobalSettings(s);
    device.setImage(image);
    testsupport::Prompts prompts;
    open();
    editor->globalSettingsButton->click();
    struct Shown {
        const char* name;
        QSpinBox* spin;
        int value;
        int builtMinimum;
        int builtMaximum;
    };
    // The intervals follow the units of 100, so the stored 51 appears as 5100, above the built
    // maximum of 5000.
    const Shown cases[] = {
        {"poll interval", editor->pollIntervalSpin, 3, 5, 65535},
        {"preliminary stop", editor->preliminaryStopSpin, 0, 1, 255},
        {"primary filter", editor->primaryFilterSpin, 33, 1, 32},
        {"secondary filter", editor->secondaryFilterSpin, 0, 1, 128},
        {"RS-232/RS-485 interval", editor->comPort.interval, 5100, 100, 5000},
        {"RS-232/RS-485 address", editor->comPort.address, 255, 1, 254},
        {"LIN interval", editor->linPort.interval, 0, 100, 5000},
        {"LIN address", editor->linPort.address, 0, 1, 254},
    };
    // A spin box pulls a value into its range by itself, so it can show these numbers just when
    // the editor has widened the range first.
    for (const Shown& c : cases)
        EXPECT_EQ(c.spin->value(), c.value) << c.name;
    // A record inside the ranges brings back the ranges the spins were built with.
    device.setImage(inRange);
    editor->globalSettingsButton->click();
    for (const Shown& c : cases) {
        EXPECT_EQ(c.spin->minimum(), c.builtMinimum) << c.name;
        EXPECT_EQ(c.spin->maximum(), c.builtMaximum) << c.name;
    }
}

TEST_F(SettingsPageTest, InputOutputSheetOnlyInTheServiceEdition)
{
#ifdef FULL_BUILD
    EXPECT_FALSE(editor->ioSheets->isHidden());
#else
    EXPECT_TRUE(editor->ioSheets->isHidden());
#endif
    // These limits are the ones the spins are built with, before a record has been read.
    EXPECT_EQ(editor->pollIntervalSpin->minimum(), 5);
    EXPECT_EQ(editor->pollIntervalSpin->maximum(), 65535);
}

} // namespace

namespace
{

// Performs the editor's actions in a fixed order and compares the stream of trace words with the
// expected one. The key change at the end has no word in it, and the key itself may not appear
// either.
TEST_F(ParameterEditorTest, EditorActionsSendTheirTraceWordsAndTheKeyNone)
{
    testsupport::Prompts prompts;
    zrttest::TraceListener listener;
    form->show(); // its first showing sends "WiFiStart"
    // The listener starts before the editor is opened, so that no word of the actions is missed.
    ASSERT_TRUE(listener.start(*form));
    open();
    editor->readNormalisations();
    editor->calibrationList->setCurrentItem(editor->calibrationList->topLevelItem(0));
    editor->editCalibrationRow();
    editor->writeNormalisations();
    // Showing the sheet reads the settings, and without that read the apply and the write below
    // would do nothing.
    editor->normalisationSheets->setCurrentWidget(editor->settingsSheet);
    editor->settingsDefaults();
    editor->applySettings();
    editor->writeSettings();
    editor->readMode();
    prompts.answerBox(platform::MsgResult::Ok);
    editor->applyMode();
    editor->writeMode();
    editor->readIdentification();
    editor->writeIdentification();
    editor->setDeviceClock();
    editor->newKeyEdit->setText(QStringLiteral("secret12"));
    editor->repeatKeyEdit->setText(QStringLiteral("secret12"));
    prompts.expectMessage(QStringLiteral("Ключ безопасности изменён успешно!"));
    editor->applyWifiKey();
    // The words arrive one after another without separators, so the expected text is a single
    // string and its order is the order of the calls above.
    const QByteArray expected = "WiFiStart"
                                "WiFiNormirLoad"
                                "WiFiNormirWrite"
                                "WiFiOptionsShow"
                                "WiFiFilterDef"
                                "WiFiOptionsSet"
                                "WiFiOptionsWhrite"
                                "WiFiRegim -1"
                                "WiFiWriteRegim"
                                "WiFiIndent"
                                "WiFiIndentWrite"
                                "WiFiTimeSet";
    const QByteArray words = listener.received(expected.size());
    EXPECT_EQ(words, expected);
    EXPECT_FALSE(words.contains("secret12"));
}

} // namespace

namespace
{

TEST_F(ParameterEditorTest, ModePageDrawsItsTableAndOpensTheLoadEditorOnIt)
{
    testsupport::Prompts prompts;
    open();
    editor->readMode();
    const records::TModeRecord mode = image.modeRecord(0);
    // A table without zones would let an empty chart pass the comparison.
    ASSERT_GT(mode.ZoneCount(), 0);
    EXPECT_EQ(editor->modePage->loadChart->shown().points.size(), mode.ZoneCount());
    // The list may already hold windows, so it is emptied before the click whose window is looked
    // for.
    modals.clear();
    editor->modePage->loadEditorButton->click();
    ASSERT_EQ(modals.size(), 1);
    EXPECT_EQ(modals.front(), &program->loadCharacteristicEditor());
    // The load editor is shared by the program and works for the window set as its owner, so it
    // must be bound to this mode page when opened from here.
    EXPECT_EQ(program->loadCharacteristicEditor().owner(), editor->modePage);
}

} // namespace
