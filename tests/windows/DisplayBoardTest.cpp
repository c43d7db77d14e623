/*
 * Drives a DisplayBoard through its handlers, with a callback in place of the device link. A tick
 * asks the callback for a reading, and the tests then look at the texts, the colour and the number
 * of alarm plays. Ticks are made by calling onTick() directly, so the cadence is counted in ticks
 * and needs no waiting. They have an effect only between onShow(), which starts the timer, and
 * onCloseQuery(), which stops it. Mouse and key events are sent straight to the widgets, and the
 * last test reads the alarm sound itself.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <optional>

#include "platform/LinkBusy.h"
#include "platform/WindowMove.h"
#include "windows/DisplayBoard.h"

using windows::AlarmZone;
using windows::BoardReading;
using windows::DisplayBoard;

namespace
{

// A board whose program part answers from the test: a reading, or nothing (a failed link).
class DisplayBoardTest : public ::testing::Test
{
protected:
    // The callback captures the fixture and uses next and reads. Both are declared before board,
    // so they exist before the board does and outlive it; keep that order.
    DisplayBoardTest()
        : board({.read = [this]() -> std::optional<BoardReading> {
              ++reads;
              return next;
          }})
    {
    }

    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            board.onTick();
    }

    // An empty optional plays the part of a failed read. The default reading is green, the one
    // zone that adds no beeps after the first tick.
    std::optional<BoardReading> next = BoardReading{QStringLiteral("12,50"), QStringLiteral("3,00"), {AlarmZone::Green}};
    int reads = 0;
    DisplayBoard board;
};

// Sends the event to the centre of the widget. As in Qt's own events, a press lists its button
// among those held down and a release lists none.
void press(QWidget* widget, Qt::MouseButton button, QEvent::Type type = QEvent::MouseButtonPress)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, type == QEvent::MouseButtonPress ? button : Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

TEST_F(DisplayBoardTest, ShowsBothIndicatorsGreenAndBeepsOnlyOnTheFirstTickOfTheRun)
{
    board.onShow();
    EXPECT_TRUE(board.tickTimer->isActive());
    EXPECT_EQ(board.tickTimer->interval(), 500);
    ticks(5);
    EXPECT_EQ(board.firstIndicator->text(), QStringLiteral("12,50"));
    EXPECT_EQ(board.secondIndicator->text(), QStringLiteral("3,00"));
    EXPECT_EQ(board.firstColour(), QColor(0, 255, 0));
    EXPECT_EQ(board.alarmPlays(), 1);
    // The countdown outlives the showing.
    board.onCloseQuery();
    // Closing stops the timer but keeps the countdown, so the five ticks of the second showing add
    // no beep.
    EXPECT_FALSE(board.tickTimer->isActive());
    board.onShow();
    ticks(5);
    EXPECT_EQ(board.alarmPlays(), 1);
}

// The countdown runs on while the board is muted, so the first beep is lost and not put off: 3
// muted ticks followed by 30 audible ones still give 0 plays.
TEST_F(DisplayBoardTest, MutingBeforeTheFirstTickSuppressesTheOnlyBeep)
{
    board.toggleSound();
    EXPECT_TRUE(board.muted());
    EXPECT_EQ(board.soundImage(), 1);
    board.onShow();
    ticks(3);
    board.toggleSound();
    EXPECT_FALSE(board.muted());
    EXPECT_EQ(board.soundImage(), 0);
    ticks(30);
    EXPECT_EQ(board.alarmPlays(), 0);
}

TEST_F(DisplayBoardTest, AFailedReadKeepsTextsAndColourAndTheTimerRuns)
{
    board.onShow();
    ticks(1);
    // From here the callback returns nothing, and the board has to keep what it showed last.
    next.reset();
    ticks(2);
    EXPECT_EQ(board.firstIndicator->text(), QStringLiteral("12,50"));
    EXPECT_EQ(board.firstColour(), QColor(0, 255, 0));
    EXPECT_TRUE(board.tickTimer->isActive());
    // A reading without a second text leaves that indicator as it was.
    next = BoardReading{QStringLiteral("E-7"), std::nullopt, {AlarmZone::Green}};
    ticks(1);
    EXPECT_EQ(board.firstIndicator->text(), QStringLiteral("E-7"));
    EXPECT_EQ(board.secondIndicator->text(), QStringLiteral("3,00"));
}

TEST_F(DisplayBoardTest, TicksWaitWhileTheLinkIsBusyOrTheTimerIsOff)
{
    ticks(1);
    EXPECT_EQ(reads, 0); // not shown: the timer is off
    board.onShow();
    {
        // Marks the link as busy until the end of this block. The tick inside is skipped without a
        // read and the timer stays on, so the next tick after the block reads again.
        platform::LinkBusy busy;
        ticks(1);
        EXPECT_EQ(reads, 0);
        EXPECT_TRUE(board.tickTimer->isActive());
    }
    ticks(1);
    EXPECT_EQ(reads, 1);
}

// The zones' beep cadence over 20 ticks after a first green tick (the run's beep): red beeps on ticks
// 3, 5, ... 19, yellow on tick 11.
struct CadenceCase {
    const char* name;
    QList<AlarmZone> zones;
    QColor colour;
    int beeps;
};

class BoardCadence : public ::testing::TestWithParam<CadenceCase>
{
};

TEST_P(BoardCadence, ZonesSetColourAndRestartTheCountdown)
{
    // The callback refers to this local, so it has to be declared before the board.
    std::optional<BoardReading> next = BoardReading{QStringLiteral("1"), std::nullopt, {AlarmZone::Green}};
    DisplayBoard board({.read = [&] { return next; }});
    board.onShow();
    // Uses up the beep of the run, which is taken off again in the last check. The beeps counted
    // there come from the zones alone.
    board.onTick();
    ASSERT_EQ(board.alarmPlays(), 1);
    // The callback returns a copy of next, so the new zones reach the board with the following
    // tick.
    next->zones = GetParam().zones;
    for (int i = 0; i < 20; ++i)
        board.onTick();
    EXPECT_EQ(board.firstColour(), GetParam().colour);
    EXPECT_EQ(board.alarmPlays() - 1, GetParam().beeps);
}

INSTANTIATE_TEST_SUITE_P(
    DisplayBoard, BoardCadence,
    ::testing::Values(CadenceCase{"Green", {AlarmZone::Green}, QColor(0, 255, 0), 0},
                      CadenceCase{"RedEverySecondTick", {AlarmZone::Red}, QColor(255, 0, 0), 9},
                      CadenceCase{"YellowEveryTenthTick", {AlarmZone::Yellow}, QColor(255, 255, 0), 1},
                      CadenceCase{"YellowAndRedShowRedWithTheYellowCadence",
                                  {AlarmZone::Yellow, AlarmZone::Red},
                                  QColor(255, 0, 0),
                                  1}),
    [](const auto& c) { return std::string(c.param.name); });

struct FontCase {
    int height;
    int width;
    int size;
};

class IndicatorFont : public ::testing::TestWithParam<FontCase>
{
};

// The size is the smaller of height - 100 and width / 4, but at least 1. For 300 by 600 that is
// min(200, 150) = 150, and for 166 by 1920 it is min(66, 480) = 66. A height of 100 gives 0 and a
// width of 3 gives 0 in whole numbers, so both are raised to 1.
TEST_P(IndicatorFont, HeightLessHundredOrAQuarterOfTheWidthNeverBelowOne)
{
    const FontCase& c = GetParam();
    EXPECT_EQ(DisplayBoard::IndicatorFontSize(c.height, c.width), c.size);
    // No reading is needed to fit a font, so the board gets no callback and is never ticked.
    DisplayBoard board({.read = nullptr});
    board.firstIndicator->resize(c.width, c.height);
    board.fitFirstIndicator();
    EXPECT_EQ(board.firstIndicator->font().pointSize(), c.size);
    board.secondIndicator->resize(c.width, c.height);
    board.fitSecondIndicator();
    EXPECT_EQ(board.secondIndicator->font().pointSize(), c.size);
}

INSTANTIATE_TEST_SUITE_P(DisplayBoard, IndicatorFont,
                         ::testing::Values(FontCase{300, 800, 200}, FontCase{300, 600, 150}, FontCase{166, 1920, 66},
                                           FontCase{100, 500, 1}, FontCase{40, 10, 1}, FontCase{500, 3, 1}));

// The board is not shown here, so isVisible() would be false for both panels; isHidden() tells
// whether a panel itself was hidden.
TEST_F(DisplayBoardTest, RightClickLeavesOneIndicatorAndALeftClickBringsBothBack)
{
    press(board.firstIndicator, Qt::RightButton);
    EXPECT_TRUE(board.upperPanel->isHidden());
    EXPECT_FALSE(board.lowerPanel->isHidden());
    press(board.secondIndicator, Qt::LeftButton);
    EXPECT_FALSE(board.upperPanel->isHidden());
    EXPECT_FALSE(board.lowerPanel->isHidden());

    press(board.secondIndicator, Qt::RightButton);
    EXPECT_TRUE(board.lowerPanel->isHidden());
    // With the lower panel gone a right click on the first brings it back rather than hiding the first.
    press(board.firstIndicator, Qt::RightButton);
    EXPECT_FALSE(board.lowerPanel->isHidden());
    EXPECT_FALSE(board.upperPanel->isHidden());
}

TEST_F(DisplayBoardTest, StartsMaximisedEscRestoresTheNormalSizeWithoutClosing)
{
    EXPECT_TRUE(board.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(board.windowFlags() & Qt::FramelessWindowHint);
    // The checks of isVisible() below need a board that is really shown. onShow() is called as
    // well, because the timer is checked too.
    board.show();
    board.onShow();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&board, &esc);
    EXPECT_FALSE(board.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(board.isVisible());
    EXPECT_TRUE(board.tickTimer->isActive());
    // A full click, press and release, on either indicator switches between maximised and normal
    // size.
    press(board.firstIndicator, Qt::LeftButton);
    press(board.firstIndicator, Qt::LeftButton, QEvent::MouseButtonRelease);
    EXPECT_TRUE(board.windowState() & Qt::WindowMaximized);
    press(board.secondIndicator, Qt::LeftButton);
    press(board.secondIndicator, Qt::LeftButton, QEvent::MouseButtonRelease);
    EXPECT_FALSE(board.windowState() & Qt::WindowMaximized);
    board.closeButton->click();
    EXPECT_FALSE(board.isVisible());
    EXPECT_FALSE(board.tickTimer->isActive());
}

TEST_F(DisplayBoardTest, DraggingTheBottomBarAsksTheWindowSystemToMoveTheBoard)
{
    QList<QWindow*> moved;
    // The hook stands in for the window system and notes which window it was asked to move.
    platform::SetSystemMoveHook([&](QWindow* w) {
        moved << w;
        return true;
    });
    // winId() makes Qt create the native window; without it windowHandle() could be null.
    board.winId(); // the board's window exists
    press(board.bottomBar, Qt::RightButton);
    EXPECT_TRUE(moved.isEmpty());
    press(board.bottomBar, Qt::LeftButton);
    // The hook refers to the local list, so it is removed before the ASSERT, which leaves the test
    // at once when it fails.
    platform::SetSystemMoveHook({});
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved[0], board.windowHandle());
}

// The alarm is a wave file of our own built into the program: stereo, 48,000 samples per second, 16 bits,
// about 1.85 seconds.
TEST(DisplayBoardSound, AlarmIsAStereoWaveOfAboutTwoSeconds)
{
    QFile wav(QStringLiteral(":/sounds/pik.wav"));
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    const QByteArray b = wav.readAll();
    // The checks below index into the first 44 bytes, so a shorter file has to stop here.
    ASSERT_GE(b.size(), 44);
    // Little-endian reads. The casts to an unsigned byte keep values from 0x80 up from being
    // sign-extended and spoiling the higher bits.
    auto u16 = [&](int at) { return static_cast<int>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8); };
    auto u32 = [&](int at) { return static_cast<qint64>(u16(at)) | static_cast<qint64>(u16(at + 2)) << 16; };
    EXPECT_EQ(b.left(4), QByteArray("RIFF"));
    EXPECT_EQ(b.mid(8, 8), QByteArray("WAVEfmt "));
    EXPECT_EQ(u16(20), 1);     // PCM
    EXPECT_EQ(u16(22), 2);     // channels
    EXPECT_EQ(u32(24), 48000); // samples per second
    EXPECT_EQ(u16(34), 16);    // bits
    EXPECT_EQ(b.mid(36, 4), QByteArray("data"));
    // The data length equals everything after the 44 bytes, so no further chunk follows.
    EXPECT_EQ(u32(40), b.size() - 44);
    // One sample pair takes 4 bytes, so 1.85 seconds are 1.85 * 48000 * 4 = 355,200 bytes, and the
    // tolerance of 0.01 is 1,920 bytes.
    EXPECT_NEAR((b.size() - 44) / 4 / 48000.0, 1.85, 0.01);
}

} // namespace
