/*
 * Checks the monitoring window by calling its poll and display ticks directly instead of waiting
 * for its timers. A status set in the simulator is fetched by the poll tick into the main window's
 * status buffer; the display tick then turns that buffer into check lists, sensor and value rows,
 * chart points and log lines. Tests that poll need a connected form and onShow first, since onShow
 * switches polling on, while tests of the chart axis, legend and picture files only start the
 * program.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include "device/Crc8.h"
#include "device/ZrtLink.h"
#include "platform/Delay.h"
#include "platform/LinkBusy.h"
#include "platform/Lamp.h"
#include "tests/zrt_wifi/MainWindowFixture.h"
#include "windows/SensorTrendChart.h"
#include "windows/TextLogWindow.h"

using testsupport::hex;
using testsupport::toHex;

namespace
{

// Groups of the bottom row, left to right.
enum Group { Outputs, Inputs, Sounds, Errors1, Errors2, Errors3, Further };

// Stores v low byte first, the order the status uses: 15210 is 0x3B6A, so position 7 gets 0x6A and
// position 8 gets 0x3B.
void put16(QByteArray& s, int at, std::uint16_t v)
{
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}

// A status with something in every field the window shows.
QByteArray sampleStatus()
{
    // The full status is 64 bytes; the last one is the check over these 63 and is not part of the
    // sample.
    QByteArray s(63, '\0');
    s[0] = 0x05;            // inputs 1 and 3
    s[1] = 0x03;            // relays 1 and 2
    s[2] = static_cast<char>(0x80); // signal 8
    s[3] = 0x08;            // work cycle
    s[4] = 0x00;
    s[5] = 0x01;            // "Нет даты": a device error, so indicator 1 shows the code
    s[6] = 2;               // mode 3
    put16(s, 7, 15210);
    put16(s, 9, 16384);
    put16(s, 11, 17020);
    put16(s, 13, 16050);
    put16(s, 15, 2500);
    put16(s, 17, 1200);
    s[19] = 12;
    put16(s, 20, 1000);
    put16(s, 22, 250);
    put16(s, 24, 1250);
    put16(s, 26, 0xFFF6); // -1.0 degrees
    put16(s, 28, 12);
    put16(s, 30, 300);
    put16(s, 32, 900);
    put16(s, 34, 350);
    s[36] = 0x12; // sensor 2 and the clock battery
    return s;
}

// Item i stands for bit i, lowest first, so 0x05 gives true, false, true and then five times
// false. That is the order in which checkedItems is compared.
QList<bool> bits(std::uint8_t byte)
{
    QList<bool> out;
    for (int i = 0; i < 8; ++i)
        out << (((byte >> i) & 1) != 0);
    return out;
}

// Delivers a lone double-click event synchronously, without the presses and releases a real mouse
// would add, so its effects can be checked as soon as this returns.
void doubleClick(QWidget* widget)
{
    const QPointF at(5, 5);
    QMouseEvent event(QEvent::MouseButtonDblClick, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

class MonitoringWindowTest : public zrttest::MainWindowFixture
{
protected:
    // Valid only after startProgram, makeForm or connectedForm, because program is null until one
    // of them has run.
    windows::MonitoringWindow& monitor() { return program->monitoringWindow(); }
    QByteArray buffer()
    {
        // Makes a deep copy of the 64 bytes, so a snapshot taken before a poll can be compared
        // with the buffer after it.
        return QByteArray(reinterpret_cast<const char*>(form->deviceStatus().bytes().data()), 64);
    }
    // Looks the box up in the main window by its object name and gives null if there is none, so
    // check the result before using it.
    QSpinBox* pollIntervalBox() { return form->findChild<QSpinBox*>(QStringLiteral("sSpinEdit1")); }
    // One poll and one display, as the two timers would run them.
    void pollAndShow()
    {
        // The poll must come first: the display tick shows whatever the buffer holds at that
        // moment, and it would otherwise be one status behind.
        monitor().onPollTick();
        monitor().onDisplayTick();
    }
};

TEST_F(MonitoringWindowTest, ShowingStartsPollingAtTheIntervalAndTheDisplayFiveMillisecondsSlower)
{
    connectedForm();
    ASSERT_NE(pollIntervalBox(), nullptr);
    // onShow reads the interval from this box, so it is set beforehand: 300 gives a poll timer of
    // 300 ms and a display timer of 305 ms.
    pollIntervalBox()->setValue(300);
    monitor().onShow();
    EXPECT_TRUE(monitor().pollSwitch->isChecked());
    EXPECT_EQ(monitor().pollTimer->interval(), 300);
    EXPECT_EQ(monitor().displayTimer->interval(), 305);
    EXPECT_TRUE(monitor().pollTimer->isActive());
    EXPECT_TRUE(monitor().displayTimer->isActive());
    EXPECT_EQ(monitor().pollSwitch->text(), QStringLiteral("Отключить опрос прибора"));
    EXPECT_EQ(monitor().receiveLamp->brushColor(), QColor(0, 255, 0));
    EXPECT_EQ(monitor().chart->valueMin(), 8000);
    EXPECT_EQ(monitor().chart->valueMax(), 24000);

    monitor().onCloseQuery();
    EXPECT_FALSE(monitor().pollTimer->isActive());
    EXPECT_FALSE(monitor().displayTimer->isActive());
    EXPECT_EQ(monitor().pollSwitch->text(), QStringLiteral("Включить опрос прибора"));
    EXPECT_EQ(monitor().receiveLamp->brushColor(), QColor(255, 0, 0));

    // Changed while polling is stopped, so the 1000 and 1005 below prove that the second onShow
    // reads the box again rather than keeping 300.
    pollIntervalBox()->setValue(1000);
    monitor().onShow();
    EXPECT_EQ(monitor().pollTimer->interval(), 1000);
    EXPECT_EQ(monitor().displayTimer->interval(), 1005);
    // The disconnect action closes the window, which stops polling.
    form->runDisconnect();
    EXPECT_FALSE(monitor().pollTimer->isActive());
    EXPECT_FALSE(monitor().displayTimer->isActive());
}

TEST_F(MonitoringWindowTest, PollReadsTheStatusAndTheDisplayShowsItsBitsAndValues)
{
    connectedForm();
    device.setStatus(sampleStatus());
    monitor().onShow();
    // Drops the requests made while connecting, so that the single header counted below is the one
    // the poll sent.
    device.clearLog();
    pollAndShow();
    ASSERT_EQ(headers().size(), 1);
    EXPECT_EQ(toHex(headers().front()), toHex(hex("0B 03 00 00 00 00 A2 D2 0D 0A")));
    EXPECT_EQ(toHex(buffer()), toHex(device.status()));
    EXPECT_FALSE(monitor().pollFailed());
    EXPECT_TRUE(monitor().pollTimer->isActive());

    EXPECT_EQ(monitor().windowTitle(), QStringLiteral("Прямая связь"));
    EXPECT_EQ(monitor().displayCounter(), 1u);
    EXPECT_EQ(monitor().checkedItems(Inputs), bits(0x05));
    EXPECT_EQ(monitor().checkedItems(Outputs), bits(0x03));
    EXPECT_EQ(monitor().checkedItems(Sounds), bits(0x80));
    EXPECT_EQ(monitor().checkedItems(Further), bits(0x08));
    EXPECT_EQ(monitor().checkedItems(Errors1), bits(0x00));
    EXPECT_EQ(monitor().checkedItems(Errors2), bits(0x01));
    EXPECT_EQ(monitor().checkedItems(Errors3), bits(0x12));
    EXPECT_EQ(monitor().items(Errors2).front(), QStringLiteral("Нет даты"));
    EXPECT_EQ(monitor().items(Errors3)[4], QStringLiteral("- Батарея часов"));

    const QStringList sensors{QStringLiteral("15210"), QStringLiteral("16384"), QStringLiteral("17020"),
                              QStringLiteral("16050")};
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(monitor().sensorText(r), sensors[r]);
    // Rows do not follow the byte order of the status. Rows 0 to 4 are hundredths from positions
    // 20, 22, 32, 34 and 24, so 1250 reads 12,5. Rows 5 to 7 are tenths from 26, 30 and 28; 0xFFF6
    // is taken as signed -10 and reads -1. Row 8 is the mode byte plus one. Row 9 shows the error
    // code E-12 in place of indicator 1's 2500, and row 10 is 1200 in hundredths. Trailing zeros
    // are left out.
    const QStringList values{QStringLiteral("10"), QStringLiteral("2,5"), QStringLiteral("9"),  QStringLiteral("3,5"),
                             QStringLiteral("12,5"), QStringLiteral("-1"), QStringLiteral("30"), QStringLiteral("1,2"),
                             QStringLiteral("3"),  QStringLiteral("E-12"), QStringLiteral("12")};
    for (int r = 0; r < values.size(); ++r)
        EXPECT_EQ(monitor().valueText(r), values[r]) << "row " << r;
    EXPECT_EQ(monitor().sendLamp->brushColor(), QColor(Qt::black));
    EXPECT_EQ(monitor().receiveLamp->brushColor(), QColor(Qt::black));
}

// A damaged reply still reaches the buffer here and does not count as a failed poll; only the
// title and the chart react to it. The display board differs, as it keeps its old texts on the
// same fault.
TEST_F(MonitoringWindowTest, BadCheckShowsBothBytesStillFillsTheListsAndDrawsNothing)
{
    connectedForm();
    device.setStatus(sampleStatus());
    monitor().onShow();
    // Must be on, or the zero point count at the end would hold without proving that the bad reply
    // was left out.
    monitor().chartSwitch->setChecked(true);
    device.addFault(sim::FaultRule::On(sim::Fault::BadCrc, device::kOpStatus));
    pollAndShow();
    const QByteArray got = buffer();
    // The check covers the first 63 bytes and is compared with the byte after them. Both come from
    // the buffer, so the expected title is built from what really arrived.
    const std::uint8_t computed = device::Crc8(QByteArrayView(got).first(63));
    const auto received = static_cast<std::uint8_t>(got[63]);
    ASSERT_NE(computed, received);
    // Pads to two upper-case digits, so 10 becomes 0A.
    auto hex2 = [](std::uint8_t v) { return QString::number(v, 16).rightJustified(2, QLatin1Char('0')).toUpper(); };
    EXPECT_EQ(monitor().windowTitle(), QStringLiteral("Ошибка CRC ") + hex2(computed) + QStringLiteral(" и ") + hex2(received));
    EXPECT_EQ(monitor().sensorText(0), QStringLiteral("15210"));
    EXPECT_EQ(monitor().checkedItems(Inputs), bits(0x05));
    EXPECT_EQ(monitor().chart->pointCount(), 0);
    EXPECT_FALSE(monitor().pollFailed());
}

// The display tick goes on after a failed poll and plots the old values again, marked as failed.
// The x of a point is the display count, so the silent second round lands at x = 2.
TEST_F(MonitoringWindowTest, FailedPollKeepsTheLastStatusAndDrawsItsPointsBlack)
{
    connectedForm();
    device.setStatus(sampleStatus());
    monitor().onShow();
    monitor().chartSwitch->setChecked(true);
    pollAndShow();
    const QByteArray before = buffer();
    device.addFault(sim::FaultRule::On(sim::Fault::Silence, device::kOpStatus));
    pollAndShow();
    EXPECT_TRUE(monitor().pollFailed());
    EXPECT_EQ(buffer(), before);
    EXPECT_TRUE(monitor().pollTimer->isActive());
    EXPECT_EQ(monitor().chart->pointCount(), 2);
    EXPECT_EQ(monitor().chart->drawnFailedPoints(0), (QList<QPointF>{QPointF(2, 15210)}));
    // Failed points are among the drawn ones too: the last series holds both rounds, with the
    // value 16050 repeated from the kept buffer.
    EXPECT_EQ(monitor().chart->drawnPoints(3), (QList<QPointF>{QPointF(1, 16050), QPointF(2, 16050)}));
    // The next good poll clears the mark.
    pollAndShow();
    EXPECT_FALSE(monitor().pollFailed());
    // The point at x = 2 stays marked although the newest poll succeeded, since the mark belongs
    // to the point and not to the whole chart.
    EXPECT_EQ(monitor().chart->drawnFailedPoints(0).size(), 1);
    EXPECT_EQ(monitor().chart->pointCount(), 3);
}

// Sets no status of its own and relies on the simulator changing the one it serves between polls.
TEST_F(MonitoringWindowTest, TheStatusOfAWorkingCraneMovesFromPollToPoll)
{
    connectedForm();
    form->tcpClient->readTimeoutMs = 2000; // a slow machine must not turn a poll into a failed one
    monitor().onShow();
    pollAndShow();
    ASSERT_FALSE(monitor().pollFailed());
    const QByteArray first = buffer();
    QByteArray later = first;
    testsupport::WaitUntil([&] {
        platform::Delay(50);
        pollAndShow();
        later = buffer();
        // A failed poll ends the wait as well, because it leaves the buffer as it was; the
        // assertion after the loop tells the two endings apart.
        return monitor().pollFailed() || later != first;
    });
    ASSERT_FALSE(monitor().pollFailed());
    EXPECT_NE(later, first);
    EXPECT_EQ(monitor().windowTitle(), QStringLiteral("Прямая связь"));
}

TEST_F(MonitoringWindowTest, TicksWaitWhileTheLinkIsBusyAndDoNothingWhenPollingIsOff)
{
    connectedForm();
    monitor().onPollTick(); // not shown: polling is off
    device.clearLog();
    monitor().onShow();
    {
        // The link counts as busy until this object leaves the block. A tick in that time sends
        // nothing but keeps the timer running, so the next tick after the block polls as usual.
        platform::LinkBusy busy;
        monitor().onPollTick();
    }
    EXPECT_TRUE(headers().isEmpty());
    EXPECT_TRUE(monitor().pollTimer->isActive());
    monitor().onPollTick();
    EXPECT_EQ(headers().size(), 1);
}

TEST_F(MonitoringWindowTest, TextLogGetsALinePerDisplayTickWhileSwitchedOn)
{
    connectedForm();
    windows::TextLogWindow& log = program->textLogWindow();
    device.setStatus(sampleStatus());
    monitor().onShow();
    pollAndShow();
    EXPECT_TRUE(log.lines().isEmpty());
    log.loggingSwitch->setChecked(true);
    pollAndShow();
    pollAndShow();
    log.loggingSwitch->setChecked(false);
    pollAndShow();
    const QStringList lines = log.lines();
    // Four rounds ran but only the middle two had logging on, so neither the round before the
    // switch nor the one after it may add a line.
    ASSERT_EQ(lines.size(), 2);
    // A line is the time with milliseconds followed by the four raw sensor values, separated by
    // tabs.
    const QRegularExpression line(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\t15210\\t16384\\t17020\\t16050$"));
    EXPECT_TRUE(line.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_TRUE(line.match(lines[1]).hasMatch()) << lines[1].toStdString();

    // The text-log button opens the log beside the monitoring window.
    monitor().textLogButton->click();
    EXPECT_TRUE(log.isVisible());
    log.hide();
}

// One row of the legend table: the state of the four series boxes in chart order, and whether the
// legend is then expected.
struct LegendCase {
    std::array<bool, 4> boxes;
    bool legend;
};

class LegendRule : public zrttest::MainWindowFixture, public ::testing::WithParamInterface<LegendCase>
{
};

TEST_P(LegendRule, LegendShowsWhenAtLeastTwoSeriesAreOn)
{
    startProgram();
    windows::MonitoringWindow& m = program->monitoringWindow();
    // Sets all four boxes, so a case does not depend on which of them the program starts with
    // switched on.
    for (int k = 0; k < 4; ++k)
        m.seriesBoxes[k]->setChecked(GetParam().boxes[k]);
    EXPECT_EQ(m.chart->legendVisible(), GetParam().legend);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(m.chart->seriesVisible(k), GetParam().boxes[k]);
}

// Covers four, two, one and no series, and also two that are not neighbours, so that the rule has
// to count the boxes and not look at particular ones.
INSTANTIATE_TEST_SUITE_P(Monitoring, LegendRule,
                         ::testing::Values(LegendCase{{true, true, true, true}, true},
                                           LegendCase{{true, true, false, false}, true},
                                           LegendCase{{false, false, true, false}, false},
                                           LegendCase{{false, false, false, false}, false},
                                           LegendCase{{false, true, false, true}, true}));

TEST_F(MonitoringWindowTest, SliderCentresTheAxisOnTheMiddleOfTheAdcRange)
{
    startProgram();
    // A slider reports only a change of value. Going to 2000 first makes sure that the step to
    // 1000 is a change, whatever the starting position.
    monitor().zoomSlider->setValue(2000);
    monitor().zoomSlider->setValue(1000);
    // The slider value is the half-width around 16384: 16384 - 1000 = 15384 and 16384 + 1000 =
    // 17384.
    EXPECT_EQ(monitor().chart->valueMin(), 15384);
    EXPECT_EQ(monitor().chart->valueMax(), 17384);
    EXPECT_EQ(monitor().zoomSlider->minimum(), 100);
    EXPECT_EQ(monitor().zoomSlider->maximum(), 17000);
}

TEST_F(MonitoringWindowTest, DoubleClickOnErrors2EditsItsOwnList)
{
    connectedForm();
    QGroupBox* group = monitor().groupBoxes[Errors2];
    EXPECT_EQ(group->title(), QStringLiteral("Ошибки 2"));
    // Kept to show later that applying new labels to one error group leaves its neighbour's list
    // untouched.
    const QStringList errors3 = monitor().items(Errors3);
    doubleClick(group);
    EXPECT_FALSE(monitor().relabelPanel->isHidden());
    EXPECT_EQ(monitor().relabelGroup(), static_cast<int>(Errors2));
    EXPECT_EQ(monitor().relabelMemo->toPlainText().split(QLatin1Char('\n')), monitor().items(Errors2));
    // The line break at the end must not produce an empty third label; two items are expected
    // back.
    monitor().relabelMemo->setPlainText(QStringLiteral("Дата не задана\nБатарея прибора\n"));
    monitor().relabelApply->click();
    EXPECT_TRUE(monitor().relabelPanel->isHidden());
    EXPECT_EQ(monitor().items(Errors2), (QStringList{QStringLiteral("Дата не задана"), QStringLiteral("Батарея прибора")}));
    EXPECT_EQ(monitor().items(Errors3), errors3);

    // A list with fewer labels than bits takes what it has.
    QByteArray s = sampleStatus();
    // Sets all eight bits while only two labels are left, so the display tick has to stop at the
    // end of the list.
    s[5] = static_cast<char>(0xFF);
    device.setStatus(s);
    monitor().onShow();
    pollAndShow();
    EXPECT_EQ(monitor().checkedItems(Errors2), (QList<bool>{true, true}));

    // A double click on a list's items edits that group too.
    doubleClick(monitor().checkLists[Inputs]->viewport());
    EXPECT_EQ(monitor().relabelGroup(), static_cast<int>(Inputs));
    EXPECT_EQ(monitor().relabelMemo->toPlainText().split(QLatin1Char('\n')).front(), QStringLiteral("Вход1"));
}

TEST_F(MonitoringWindowTest, ChartDoubleClickRestartsTheCountAndEnlargingHidesTheLists)
{
    connectedForm();
    monitor().onShow();
    monitor().chartSwitch->setChecked(true);
    pollAndShow();
    pollAndShow();
    EXPECT_EQ(monitor().chart->pointCount(), 2);
    doubleClick(monitor().chart->viewport());
    EXPECT_EQ(monitor().chart->pointCount(), 0);
    // The counter is reset together with the points; otherwise the next point would start at x = 3
    // and not at 1.
    EXPECT_EQ(monitor().displayCounter(), 0u);
    pollAndShow();
    EXPECT_EQ(monitor().chart->drawnPoints(0).front().x(), 1);

    monitor().enlargeButton->click();
    EXPECT_TRUE(monitor().enlarged());
    EXPECT_TRUE(monitor().sensorList->isHidden());
    EXPECT_TRUE(monitor().valueList->isHidden());
    // The row is hidden through its container. The group boxes inside would not report isHidden
    // themselves, so the parent is asked.
    EXPECT_TRUE(monitor().groupBoxes[0]->parentWidget()->isHidden());
    monitor().enlargeButton->click();
    EXPECT_FALSE(monitor().sensorList->isHidden());
    EXPECT_FALSE(monitor().groupBoxes[0]->parentWidget()->isHidden());
}

TEST_F(MonitoringWindowTest, SaveWritesTheNextFreePictureNumberAsPngAndSvg)
{
    const QString previous = QDir::currentPath();
    // The pictures go to the current directory, which is shared by the whole process, so the test
    // moves it to its temporary folder and puts it back afterwards.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    startProgram();
    monitor().resize(1100, 700);
    {
        testsupport::Prompts prompts;
        // The messages are expected in click order: the first click finds number 0 free, the
        // second finds it taken and moves on to 1.
        prompts.expectMessage(QStringLiteral("Сохранено в График АЦП0.png и График АЦП0.svg"))
            .expectMessage(QStringLiteral("Сохранено в График АЦП1.png и График АЦП1.svg"));
        monitor().saveChartButton->click();
        monitor().saveChartButton->click();
    }
    // Restored before the files are checked, because a failed ASSERT below leaves the test at
    // once. The checks use full paths and do not need the current directory.
    QDir::setCurrent(previous);
    for (const char* name : {"График АЦП0.png", "График АЦП1.png"}) {
        QFile f(QDir(dir.path()).filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        // Looks at the file signature, so a file that merely has the right name does not pass.
        EXPECT_TRUE(f.read(8).startsWith("\x89PNG")) << name;
    }
    for (const char* name : {"График АЦП0.svg", "График АЦП1.svg"}) {
        QFile f(QDir(dir.path()).filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        EXPECT_TRUE(f.readAll().contains("<svg")) << name;
    }
}

} // namespace

#include "tests/zrt_wifi/TraceListener.h"

namespace
{

TEST_F(MonitoringWindowTest, PollAndChartSwitchesSendTheirTraceWords)
{
    zrt::MainWindow& f = connectedForm();
    zrttest::TraceListener listener;
    // Has to listen before onShow, or the first monitoring word would be lost.
    ASSERT_TRUE(listener.start(f));
    monitor().onShow();
    monitor().chartSwitch->setChecked(true);
    monitor().chartSwitch->setChecked(false);
    monitor().onCloseQuery();
    // The words arrive back to back without a separator: WiFiStart, Monitoring True, MonGraf True,
    // MonGraf False, Monitoring False. Showing and closing the window give the outer pair, the
    // chart switch the inner one.
    const QByteArray expected("WiFiStartMonitoring TrueMonGraf TrueMonGraf FalseMonitoring False");
    EXPECT_EQ(listener.received(expected.size()), expected);
}

} // namespace
