/*
 * Runs the monitoring window and the display board against a simulated device and checks what they
 * make of its 32-byte status. Two plain tests cover how status bytes become zones and texts; the
 * others use a fixture that builds the whole program in a temporary folder and connects it over
 * local TCP. A test usually sets the simulator's status, calls the tick handlers directly in place
 * of waiting for the timers, then reads captions, lists and indicators. The monitoring window
 * keeps its labels in files between showings, while the board turns loads into a colour and a beep
 * rhythm.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include "device/Crc8.h"
#include "device/LuvaLink.h"
#include "luva_wifi/MainWindow.h"
#include "luva_wifi/ProgramWindows.h"
#include "luva_wifi/StatusViews.h"
#include "platform/AppPaths.h"
#include "platform/Delay.h"
#include "platform/Modal.h"
#include "platform/TcpClient.h"
#include "platform/Text1251.h"
#include "sim/LuvaDevice.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TestSupport.h"
#include "windows/ConfiguratorOptions.h"
#include "windows/DisplayBoard.h"
#include "windows/MonitoringWindow.h"
#include "windows/SensorTrendChart.h"
#include "windows/TextLogWindow.h"

using testsupport::hex;
using testsupport::toHex;
using windows::AlarmZone;

namespace
{

// The order matters: Box4 holds the labels of list 0, Box5 those of list 1, and so on to Box8 for
// list 4, left to right in the monitoring window.
const QStringList kLabelFiles = {QStringLiteral("Box4"), QStringLiteral("Box5"), QStringLiteral("Box6"),
                                 QStringLiteral("Box7"), QStringLiteral("Box8")};

// Low byte first, as the status stores its words: 1250 is 0x04E2, so E2 goes to at and 04 to at +
// 1. Signed loads are cast by the caller, which keeps their bit pattern. Both positions must
// already exist in s.
void put16(QByteArray& s, int at, std::uint16_t v)
{
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}

// Bytes 0 to 30 of a status: the loads of sensors 1 and 2, indicator 1, nothing else.
QByteArray loads(std::int16_t first, std::int16_t second, std::uint16_t indicator = 1250)
{
    // One byte short of the 32 in the buffer: the last one is the check byte, which is not part of
    // what a test sets. Everything left at zero means no errors, mode byte 0 and no ticked list
    // items.
    QByteArray s(31, '\0');
    put16(s, 14, indicator);
    put16(s, 17, static_cast<std::uint16_t>(first));
    put16(s, 19, static_cast<std::uint16_t>(second));
    return s;
}

// Two capital digits with a leading zero, as the caption prints check bytes: 10 gives "0A", not
// "a".
QString hex2(std::uint8_t value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// A file that is missing or cannot be opened gives the same empty array as an empty file, so tests
// that care about the difference ask QFile::exists as well.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// LUVA_WIFI as its entry makes it, in a program folder of its own, connected to a simulated device.
class LuvaStatusWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The folder is set before the windows are made, so that what they read and write from
        // their construction on belongs to this test alone.
        platform::AppPaths::OverrideExe(dir.path(), QStringLiteral("LUVA_WIFI"));
        // A modal dialog would otherwise wait for a person and hang the run; here it returns at
        // once as if cancelled.
        platform::SetModalHook([](QDialog*) { return static_cast<int>(QDialog::Rejected); });
        makeWindows();
        ASSERT_TRUE(main().isConnected());
    }

    // Leaves the program connected on success, which the caller has to assert itself. The short
    // read timeout is set before connecting, so that the tests with a silent device do not wait
    // long. Callers that replace an existing program reset it first.
    void makeWindows()
    {
        program = std::make_unique<luva::ProgramWindows>(QStringList());
        main().tcpClient->readTimeoutMs = testsupport::kReplyTimeoutMs;
        main().options->addressEdit->setText(QStringLiteral("127.0.0.1"));
        main().options->portSpin->setValue(device.port());
        main().onAddressLeft();
        main().connectOrDisconnect();
    }

    void TearDown() override
    {
        // The windows go first, while the hook and the folder override still stand, because
        // closing them may write files. The members would be destroyed only after TearDown, which
        // is too late for that.
        program.reset();
        platform::SetModalHook({});
        platform::AppPaths::OverrideExe(QString(), QString());
    }

    luva::MainWindow& main() { return program->mainWindow(); }
    windows::MonitoringWindow& monitor() { return program->monitoringWindow(); }
    windows::DisplayBoard& board() { return program->displayBoard(); }
    QString labelPath(const QString& name) const
    {
        return QDir(program->mainWindow().dataFolder()).filePath(name);
    }
    // A copy of the main window's status buffer, check byte included. Being a copy, it can be held
    // and compared after later polls have changed the buffer.
    QByteArray buffer32() const
    {
        return QByteArray(reinterpret_cast<const char*>(program->mainWindow().deviceStatus().bytes().data()),
                          32);
    }
    QList<QByteArray> statusRequests() const
    {
        // Picks the requests whose second header byte is the status operation, in the order they
        // arrived. The size check comes first so that a shorter header is passed over and not
        // indexed beyond its end.
        QList<QByteArray> out;
        for (const sim::DeviceServer::Request& r : device.requests())
            if (r.header.size() > 1 && static_cast<std::uint8_t>(r.header[1]) == device::kLuvaOpStatus)
                out << r.header;
        return out;
    }

    // Members are destroyed in reverse order, so even without TearDown the program would go before
    // the device it talks to and the folder it writes in.
    QTemporaryDir dir;
    sim::LuvaDevice device;
    std::unique_ptr<luva::ProgramWindows> program;
};

// ---- Pure pieces ----

TEST(LuvaLoadZones, WholePercentTowardZeroDecideTheZone)
{
    // Loads are in hundredths of a percent, and the fraction is cut off before comparing: 8999 is
    // 89 and stays green, 9000 is 90 and turns yellow, 10999 is 109 and still yellow, 11000 is 110
    // and red. Rounding would move 8999 and 10999 into the next zone. The sign counts, so a large
    // negative load is green.
    const struct {
        std::int16_t load;
        AlarmZone zone;
    } cases[] = {
        {0, AlarmZone::Green},      {8999, AlarmZone::Green},   {9000, AlarmZone::Yellow},
        {9099, AlarmZone::Yellow},  {10999, AlarmZone::Yellow}, {11000, AlarmZone::Red},
        {32767, AlarmZone::Red},    {-1, AlarmZone::Green},     {-9000, AlarmZone::Green},
        {-11000, AlarmZone::Green}, {-32768, AlarmZone::Green},
    };
    for (const auto& c : cases)
        EXPECT_EQ(luva::LoadZone(c.load), c.zone) << "load " << c.load;
}

TEST(LuvaStatusTexts, RowsAndIndicatorFollowTheStatusBytes)
{
    // Words at 6 to 12 are unsigned sensor readings, hence 65535 in full, and those at 17 to 23
    // are signed loads, hence -32768 as -327,68. The mode byte 1 is shown as 2, since modes are
    // numbered from one on screen. Byte 16 holds the error code 17, which stays out of the texts
    // as long as the error byte is zero.
    QByteArray s = loads(4520, -1234, 1255);
    s[5] = 1;
    put16(s, 6, 21450);
    put16(s, 12, 65535);
    s[16] = 17;
    put16(s, 21, 10);
    put16(s, 23, static_cast<std::uint16_t>(-32768));
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(s.constData()), 31);
    records::TLuvaStatus status = luva::DecodeStatus(bytes);

    EXPECT_EQ(luva::SensorRowTexts(status),
              QStringList({"21450", "0", "0", "65535", "45,2", "-12,34", "0,1", "-327,68"}));
    EXPECT_EQ(luva::ValueRowTexts(status, 7), QStringList({"2", "12,55", "0", "7"}));
    // The same 1255 reads 12,55 in the monitoring row but 12,6 on the board, which has a single
    // decimal.
    EXPECT_EQ(luva::BoardFirstIndicatorText(status), QStringLiteral("12,6"));
    // Four green loads give one entry, not four: the list tells which zones occur.
    EXPECT_EQ(luva::BoardZones(status), QList<AlarmZone>({AlarmZone::Green}));

    // A non-zero error byte brings the code 17 into both places: the error row changes from 0 to
    // E-17, and on the board the code replaces the indicator value.
    status.Errors = 0x10;
    EXPECT_EQ(luva::ValueRowTexts(status, 8), QStringList({"2", "12,55", "E-17", "8"}));
    EXPECT_EQ(luva::BoardFirstIndicatorText(status), QStringLiteral("E-17"));
}

// ---- Monitoring window ----

TEST_F(LuvaStatusWindows, MainWindowOffersMonitoringAndBoard)
{
    EXPECT_FALSE(main().monitoringButton->isHidden());
    EXPECT_FALSE(main().boardButton->isHidden());
    // The main window must work with the very instances the program owns, so the pointers are
    // compared and not just checked for null.
    EXPECT_EQ(main().deviceWindows().monitoring, &monitor());
    EXPECT_EQ(main().deviceWindows().board, &board());
    // Showing the window polls and closing it stops; the switch is not offered.
    EXPECT_TRUE(monitor().pollSwitch->isHidden());
    EXPECT_FALSE(monitor().chartSwitch->isHidden());
}

TEST_F(LuvaStatusWindows, LabelFilesAreWrittenAtCloseAndLoadedAtTheNextShowing)
{
    for (const QString& name : kLabelFiles)
        ASSERT_FALSE(QFile::exists(labelPath(name)));
    monitor().show();
    ASSERT_EQ(monitor().checkLists.size(), 5);
    EXPECT_EQ(monitor().items(0).first(), QStringLiteral("Блокировка"));
    EXPECT_EQ(monitor().items(1).last(), QStringLiteral("Вход 8"));
    // The trailing space is part of the label and has to survive the trip to the file, which is
    // checked in Box8 below.
    EXPECT_EQ(monitor().items(4)[3], QStringLiteral("Ошибка БВС "));
    monitor().close();

    for (const QString& name : kLabelFiles)
        EXPECT_TRUE(QFile::exists(labelPath(name))) << qPrintable(name);
    // Windows-1251, one label a line, CR LF.
    QByteArray inputs;
    // The expected word is spelled as bytes, so this check does not depend on the converter that
    // the other comparisons use.
    for (int i = 1; i <= 8; ++i)
        inputs += hex("C2 F5 EE E4 20") + QByteArray::number(i) + "\r\n"; // "Вход i"
    EXPECT_EQ(toHex(fileBytes(labelPath("Box5"))), toHex(inputs));
    EXPECT_TRUE(fileBytes(labelPath("Box8")).contains(platform::ToCp1251(QStringLiteral("Ошибка БВС \r\n"))));
    EXPECT_EQ(fileBytes(labelPath("Box8")).count("\r\n"), 8);

    // An edited file and a relabelled group both come back.
    QFile edited(labelPath("Box6"));
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
    edited.write(platform::ToCp1251(QStringLiteral("Насос\r\nКлапан\r\n")));
    edited.close();
    monitor().show();
    EXPECT_EQ(monitor().items(2), QStringList({"Насос", "Клапан"}));
    // The memo separates labels by a bare line feed, while the file must get CR LF after each of
    // them, the last included.
    monitor().startRelabel(0);
    monitor().relabelMemo->setPlainText(QStringLiteral("Стоп\nСвет"));
    monitor().applyRelabel();
    monitor().close();
    EXPECT_EQ(toHex(fileBytes(labelPath("Box4"))),
              toHex(platform::ToCp1251(QStringLiteral("Стоп\r\nСвет\r\n"))));

    // A new run starts with the design labels and loads the files at its first showing.
    program.reset();
    program = std::make_unique<luva::ProgramWindows>(QStringList());
    EXPECT_EQ(monitor().items(0).first(), QStringLiteral("Блокировка"));
    monitor().show();
    EXPECT_EQ(monitor().items(0), QStringList({"Стоп", "Свет"}));
    EXPECT_EQ(monitor().items(2), QStringList({"Насос", "Клапан"}));
    EXPECT_EQ(monitor().items(3).first(), QStringLiteral("Сингал 1"));
    monitor().close();
}

TEST_F(LuvaStatusWindows, LabelFileThatCannotBeWrittenIsSkippedAndTheOthersAreWritten)
{
    // A folder in the place of "Box6": no file can be written there, whoever runs the test.
    ASSERT_TRUE(QDir().mkpath(labelPath("Box6")));
    monitor().show();
    EXPECT_EQ(monitor().items(2).first(), QStringLiteral("Выход 1"))
        << "an unreadable file keeps the design labels";
    monitor().close();
    EXPECT_FALSE(monitor().isVisible());
    EXPECT_FALSE(monitor().pollTimer->isActive());
    // Box7 and Box8 follow the blocked Box6 in the list, so their content shows that one failed
    // write does not end the saving.
    for (const char* name : {"Box4", "Box5", "Box7", "Box8"})
        EXPECT_FALSE(fileBytes(labelPath(name)).isEmpty()) << name;
    EXPECT_TRUE(QFileInfo(labelPath("Box6")).isDir());
}

TEST_F(LuvaStatusWindows, ClosingWithoutShowingLeavesTheLabelFilesAlone)
{
    // A window that was never shown has not loaded its files and still holds the design labels.
    // Saving them at this close would replace the user's "A" and create Box4.
    QFile edited(labelPath("Box7"));
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
    edited.write("A\r\n");
    edited.close();
    main().disconnectFromDevice(); // closes the monitoring window, shown or not
    EXPECT_EQ(fileBytes(labelPath("Box7")), QByteArray("A\r\n"));
    EXPECT_FALSE(QFile::exists(labelPath("Box4")));
}

QByteArray numberedLines(int count, const QString& word, const char* end)
{
    // The word is converted once and the digits are appended as ASCII, which Windows-1251 shares;
    // this keeps the million-line case quick. The last line also gets its end, so the count of
    // ends equals count.
    const QByteArray start = platform::ToCp1251(word);
    QByteArray out;
    for (int i = 1; i <= count; ++i)
        out += start + QByteArray::number(i) + end;
    return out;
}

// Every byte value, NULs, lone CRs and bytes Windows-1251 leaves undefined among them.
QByteArray binaryBytes(qsizetype size)
{
    QByteArray out(size, '\0');
    // A fixed start gives the same bytes in each run. The unsigned arithmetic wraps modulo 2^32 by
    // definition, and the top byte is used because the low bits of such a generator repeat after
    // few steps.
    std::uint32_t state = 12345;
    for (char& c : out) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return out;
}

// A label file longer than a list can show lists its first 10,000 lines, says in the log that the rest
// were left out, and is not rewritten when the window closes, so nothing of it is lost; binary files are
// read as text.
TEST_F(LuvaStatusWindows, LongOrBinaryLabelFilesListTheirFirstLinesAndAreKeptAsTheyAre)
{
    // The limit includes its last line: 10,000 lines are listed whole and 10,001 are cut. A single
    // 8 MB line counts as cut too, although it has no line to spare.
    const struct {
        const char* name;
        QByteArray bytes;
        qsizetype listed; // -1: any number from 1 to 10,000
        QString first, last;
        bool cut;
    } cases[] = {
        {"10,000 lines", numberedLines(10000, QStringLiteral("Метка "), "\r\n"), 10000,
         QStringLiteral("Метка 1"), QStringLiteral("Метка 10000"), false},
        {"10,001 lines", numberedLines(10001, QStringLiteral("Метка "), "\n"), 10000,
         QStringLiteral("Метка 1"), QStringLiteral("Метка 10000"), true},
        {"a million lines", numberedLines(1000000, QStringLiteral("Строка "), "\r\n"), 10000,
         QStringLiteral("Строка 1"), QStringLiteral("Строка 10000"), true},
        {"8 MB of binary bytes", binaryBytes(8 << 20), -1, QString(), QString(), true},
        {"8 MB in one line", QByteArray(8 << 20, 'A'), -1, QString(), QString(), true},
        {"a short binary file", binaryBytes(200), -1, QString(), QString(), false},
    };
    // One window serves the whole loop, so the uncut last case also shows that a cut in an earlier
    // showing does not stop the file from being written again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"Box4", "Box5"}) {
            // The destructor closes the file at the end of this block, so the content is on disk
            // before the window reads it. Box5 is given a bare LF: the CR LF found there later
            // proves that it was rewritten.
            QFile file(labelPath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QLatin1String(name) == QLatin1String("Box4")
                           ? c.bytes
                           : platform::ToCp1251(QStringLiteral("Вход\n")));
        }
        testsupport::LogCapture log;
        monitor().show();
        const QStringList listed = monitor().items(0);
        if (c.listed < 0) {
            EXPECT_GE(listed.size(), 1);
            EXPECT_LE(listed.size(), 10000);
        } else {
            EXPECT_EQ(listed.size(), c.listed);
        }
        if (!c.first.isEmpty()) {
            EXPECT_EQ(listed.value(0), c.first);
            EXPECT_EQ(listed.value(listed.size() - 1), c.last);
        }
        EXPECT_EQ(monitor().items(1), QStringList{QStringLiteral("Вход")});
        EXPECT_EQ(log.linesWith("windows.monitoring", labelPath("Box4")).size(), c.cut ? 1 : 0)
            << log.lines.join(QLatin1Char('\n')).toStdString();
        monitor().close();

        // The comparison sits inside EXPECT_TRUE so that a failure prints the message and not
        // megabytes of bytes. In the uncut cases the window rewrites the file with one CR LF per
        // listed label.
        if (c.cut)
            EXPECT_TRUE(fileBytes(labelPath("Box4")) == c.bytes) << "a file cut on loading is kept as it is";
        else
            EXPECT_EQ(fileBytes(labelPath("Box4")).count("\r\n"), listed.size());
        EXPECT_EQ(fileBytes(labelPath("Box5")), platform::ToCp1251(QStringLiteral("Вход\r\n")))
            << "the other files are written";
    }
}

TEST_F(LuvaStatusWindows, PollArmsOneDisplayFiveMillisecondsLater)
{
    main().options->pollIntervalSpin->setValue(300);
    monitor().show();
    EXPECT_EQ(monitor().windowTitle(), QStringLiteral("Мониторинг работы прибора"));
    // The display timer takes the poll interval plus five milliseconds, here 300 and 305, so a
    // display comes after the poll that armed it.
    EXPECT_EQ(monitor().pollTimer->interval(), 300);
    EXPECT_EQ(monitor().displayTimer->interval(), 305);
    EXPECT_TRUE(monitor().pollTimer->isActive());
    EXPECT_FALSE(monitor().displayTimer->isActive()) << "switching polling on does not start the display";
    EXPECT_TRUE(monitor().pollSwitch->isChecked());
    EXPECT_EQ(monitor().pollSwitch->text(), QStringLiteral("Отключить опрос прибора"));

    device.clearLog();
    monitor().onPollTick();
    ASSERT_EQ(statusRequests().size(), 1);
    // The board's request differs from this one in the third and the eighth byte, so the log tells
    // which of the two windows asked.
    EXPECT_EQ(toHex(statusRequests().front()), toHex(hex("0B 03 01 00 00 00 A2 01 0D 0A")));
    EXPECT_EQ(buffer32(), device.status());
    EXPECT_TRUE(monitor().displayTimer->isActive());
    monitor().onPollTick();
    monitor().onDisplayTick();
    EXPECT_FALSE(monitor().displayTimer->isActive()) << "two polls armed one display";
    EXPECT_EQ(monitor().displayCounter(), 1u);
    // This row counts polls, not displays: two polls and one display give 2.
    EXPECT_EQ(monitor().valueText(3), QStringLiteral("2"));

    // Left running, the display follows the polls and never gets ahead of them: a poll that finds a
    // display pending does not put it off.
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] { return monitor().pollCount() >= 5 && monitor().displayCounter() >= 3; }))
        << "polls " << monitor().pollCount() << ", displays " << monitor().displayCounter();
    monitor().close();
    const std::uint32_t polls = monitor().pollCount();
    const std::uint32_t displays = monitor().displayCounter();
    EXPECT_GE(polls, 5u);
    EXPECT_GE(displays, 3u);
    EXPECT_LE(displays, polls);
    EXPECT_FALSE(monitor().pollTimer->isActive());
    EXPECT_FALSE(monitor().displayTimer->isActive());
}

TEST_F(LuvaStatusWindows, DisplayShowsListsRowsCaptionChartAndLogLine)
{
    QByteArray s = loads(4520, 9050, 1250);
    // Bit n of a byte ticks item n of its list, counted from zero: 0x05 ticks items 0 and 2, 0x80
    // ticks item 7.
    s[0] = 0x05;                    // inputs 1 and 3
    s[1] = 0x02;                    // output 2
    s[2] = static_cast<char>(0x80); // signal 8
    s[3] = 0x08;                    // working cycle
    s[5] = 1;
    put16(s, 6, 21450);
    put16(s, 8, 20980);
    put16(s, 10, 100);
    put16(s, 12, 9);
    device.setStatus(s);
    monitor().show();
    monitor().chartSwitch->setChecked(true);
    program->textLogWindow().loggingSwitch->setChecked(true);
    // Log and chart are emptied here so that the counts below start from zero.
    program->textLogWindow().clearLog();
    monitor().resetChart();

    monitor().onPollTick();
    monitor().onDisplayTick();
    EXPECT_EQ(monitor().windowTitle(), QStringLiteral("Прямая связь"));
    // Lists left to right: states (byte 3), inputs (0), outputs (1), signals (2), errors (4).
    const QList<bool> off(8, false);
    auto only = [&](std::initializer_list<int> items) {
        QList<bool> out = off;
        for (int i : items)
            out[i] = true;
        return out;
    };
    EXPECT_EQ(monitor().checkedItems(0), only({3}));
    EXPECT_EQ(monitor().checkedItems(1), only({0, 2}));
    EXPECT_EQ(monitor().checkedItems(2), only({1}));
    EXPECT_EQ(monitor().checkedItems(3), only({7}));
    EXPECT_EQ(monitor().checkedItems(4), off);
    const QStringList sensors = {"21450", "20980", "100", "9", "45,2", "90,5", "0", "0"};
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(monitor().sensorText(r), sensors[r]) << r;
    EXPECT_EQ(monitor().valueText(0), QStringLiteral("2"));
    EXPECT_EQ(monitor().valueText(1), QStringLiteral("12,5"));
    EXPECT_EQ(monitor().valueText(2), QStringLiteral("0"));
    EXPECT_EQ(monitor().valueText(3), QStringLiteral("1"));
    EXPECT_EQ(monitor().chart->pointCount(), 1);
    ASSERT_EQ(program->textLogWindow().lines().size(), 1);
    // The first field of the line, before the first tab, is skipped; the rest must be the eight
    // sensor texts in row order.
    EXPECT_EQ(program->textLogWindow().lines().front().section(QLatin1Char('\t'), 1), sensors.join('\t'));

    // A spoilt check byte: the caption names both bytes, the rows still show what came, the chart
    // takes nothing.
    s[4] = 0x04;
    s[16] = 12;
    device.setStatus(s);
    device.addFault(sim::FaultRule::On(sim::Fault::BadCrc, device::kLuvaOpStatus));
    monitor().onPollTick();
    monitor().onDisplayTick();
    const QByteArray got = buffer32();
    // The check byte covers the 31 bytes before it. The ASSERT_NE makes sure the fault really
    // spoilt the reply, or the caption test would prove nothing.
    const std::uint8_t computed = device::Crc8(got.left(31));
    const auto received = static_cast<std::uint8_t>(got[31]);
    ASSERT_NE(computed, received);
    EXPECT_EQ(monitor().windowTitle(),
              QStringLiteral("Ошибка CRC ") + hex2(computed) + QStringLiteral(" и ") + hex2(received));
    EXPECT_EQ(monitor().checkedItems(4), only({2}));
    EXPECT_EQ(monitor().valueText(2), QStringLiteral("E-12"));
    EXPECT_EQ(monitor().chart->pointCount(), 1);

    // No reply: the buffer keeps the last bytes, the chart marks the point as a failed poll.
    device.addFault(sim::FaultRule::On(sim::Fault::Silence, device::kLuvaOpStatus));
    monitor().onPollTick();
    EXPECT_TRUE(monitor().pollFailed());
    EXPECT_EQ(buffer32(), got);
    monitor().onDisplayTick();
    // Of three polls the chart took two: the good one and the silent one, which is marked as
    // failed. The spoilt reply added no point, yet the poll count and the log include it, hence 3
    // in both.
    EXPECT_EQ(monitor().chart->pointCount(), 2);
    EXPECT_EQ(monitor().chart->drawnFailedPoints(0).size(), 1);
    EXPECT_EQ(monitor().valueText(3), QStringLiteral("3"));
    EXPECT_EQ(program->textLogWindow().lines().size(), 3);
    monitor().close();
}

// ---- Display board ----

TEST_F(LuvaStatusWindows, BoardShowsTheIndicatorWithOneDecimalOrTheErrorCode)
{
    device.setStatus(loads(4520, 4380, 1255));
    // Read before the board opens, whatever it is, because the test only claims that the board
    // leaves it alone.
    const QString second = board().secondIndicator->text();
    board().onShow();
    device.clearLog();
    board().onTick();
    ASSERT_EQ(statusRequests().size(), 1);
    EXPECT_EQ(toHex(statusRequests().front()), toHex(hex("0B 03 00 00 00 00 A2 D2 0D 0A")));
    EXPECT_EQ(board().firstIndicator->text(), QStringLiteral("12,6"));
    EXPECT_EQ(board().secondIndicator->text(), second) << "the second indicator is not the board's";
    EXPECT_EQ(board().firstColour(), QColor(0, 255, 0));
    EXPECT_EQ(buffer32(), device.status());

    QByteArray s = loads(4520, 4380, 1255);
    s[4] = 0x01;
    s[16] = 7;
    device.setStatus(s);
    board().onTick();
    EXPECT_EQ(board().firstIndicator->text(), QStringLiteral("E-7"));
    EXPECT_TRUE(board().tickTimer->isActive());
    board().onCloseQuery();
}

TEST_F(LuvaStatusWindows, BoardKeepsItsTextAndColourWhenTheCheckFailsOrNothingComes)
{
    device.setStatus(loads(9500, 0, 3000));
    board().onShow();
    board().onTick();
    ASSERT_EQ(board().firstIndicator->text(), QStringLiteral("30,0"));
    ASSERT_EQ(board().firstColour(), QColor(255, 255, 0));
    // A tick without a valid status must not advance the beep rhythm either, so the countdown is
    // compared along with text and colour.
    const int countdown = board().beepCountdown();

    device.setStatus(loads(12000, 0, 4500));
    device.addFault(sim::FaultRule::On(sim::Fault::BadCrc, device::kLuvaOpStatus));
    board().onTick();
    EXPECT_EQ(board().firstIndicator->text(), QStringLiteral("30,0"));
    EXPECT_EQ(board().firstColour(), QColor(255, 255, 0));
    EXPECT_EQ(board().beepCountdown(), countdown);
    EXPECT_TRUE(board().tickTimer->isActive());

    device.addFault(sim::FaultRule::On(sim::Fault::Silence, device::kLuvaOpStatus));
    board().onTick();
    EXPECT_EQ(board().firstIndicator->text(), QStringLiteral("30,0"));
    EXPECT_EQ(board().firstColour(), QColor(255, 255, 0));
    EXPECT_EQ(buffer32(), QByteArray(32, '\0')) << "the board zeroes the buffer before it asks";
    EXPECT_TRUE(board().tickTimer->isActive());

    // Each fault was spent on one request, so this tick reads the status set above: 4500 is shown
    // as 45,0 and the load 12000, 120 percent, is red.
    board().onTick();
    EXPECT_EQ(board().firstIndicator->text(), QStringLiteral("45,0"));
    EXPECT_EQ(board().firstColour(), QColor(255, 0, 0));
    board().onCloseQuery();
}

TEST_F(LuvaStatusWindows, BoardBeepCadenceFollowsTheZones)
{
    // The first tick of a fresh program beeps whatever the zone. After that green is silent, red
    // alone beeps every second tick and yellow every tenth. With yellow and red together the
    // colour is red but the rhythm is the yellow one.
    const struct {
        const char* name;
        std::int16_t first;
        std::int16_t second;
        QColor colour;
        QList<int> beepTicks; // of 21 ticks from a fresh program
    } cases[] = {
        {"green", 4000, -500, QColor(0, 255, 0), {1}},
        {"red alone", 11000, 0, QColor(255, 0, 0), {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21}},
        {"red on sensor 2", 0, 12000, QColor(255, 0, 0), {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21}},
        {"yellow alone", 9000, 100, QColor(255, 255, 0), {1, 11, 21}},
        {"yellow and red", 10999, 11000, QColor(255, 0, 0), {1, 11, 21}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rhythm carries on from tick to tick, so each case needs a new program for its tick
        // numbers to count from one.
        program.reset();
        makeWindows();
        ASSERT_TRUE(main().isConnected());
        device.setStatus(loads(c.first, c.second));
        board().onShow();
        QList<int> beeps;
        for (int tick = 1; tick <= 21; ++tick) {
            const int before = board().alarmPlays();
            board().onTick();
            if (board().alarmPlays() > before)
                beeps << tick;
        }
        EXPECT_EQ(beeps, c.beepTicks);
        EXPECT_EQ(board().firstColour(), c.colour);
        board().onCloseQuery();
    }
}

TEST_F(LuvaStatusWindows, YellowAndRedComingFromGreenKeepTheYellowCadence)
{
    device.setStatus(loads(1000, 1000));
    board().onShow();
    board().onTick(); // the first beep of the run
    board().onTick();
    // Two green ticks have used up the opening beep and left the countdown below zero. From there
    // the alarm does not sound at once: the first beep comes on the eleventh tick, where red alone
    // would have beeped several times in twelve.
    ASSERT_LT(board().beepCountdown(), 0);
    device.setStatus(loads(9500, 11500));
    QList<int> beeps;
    for (int tick = 1; tick <= 12; ++tick) {
        const int before = board().alarmPlays();
        board().onTick();
        EXPECT_EQ(board().firstColour(), QColor(255, 0, 0));
        if (board().alarmPlays() > before)
            beeps << tick;
    }
    EXPECT_EQ(beeps, QList<int>({11}));
    board().onCloseQuery();
}

TEST_F(LuvaStatusWindows, MutedBoardNeverBeeps)
{
    device.setStatus(loads(11000, 0));
    board().toggleSound();
    board().onShow();
    // Six ticks are enough: with sound on, red alone beeps at the first, third and fifth. The
    // colour must still change.
    for (int tick = 0; tick < 6; ++tick)
        board().onTick();
    EXPECT_EQ(board().alarmPlays(), 0);
    EXPECT_EQ(board().firstColour(), QColor(255, 0, 0));
    board().onCloseQuery();
}

} // namespace
