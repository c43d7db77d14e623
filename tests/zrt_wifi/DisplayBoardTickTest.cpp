/*
 * Drives the display board's tick by hand against the simulated device and checks the texts of its
 * two indicators. A status goes into the simulator, onTick fetches it over the link, and its first
 * 32 bytes land in the main window's status buffer, where a test can read them back. The polling
 * tests connect first and call onShow before they tick.
 */
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "device/ZrtLink.h"
#include "tests/zrt_wifi/MainWindowFixture.h"

using testsupport::hex;
using testsupport::toHex;

namespace
{

// Writes the low byte first: 9999 is 0x270F, so 0x0F goes to at and 0x27 to at + 1.
void put16(QByteArray& s, int at, std::uint16_t v)
{
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}

QByteArray indicators(std::uint16_t first, std::uint16_t second)
{
    QByteArray s(63, '\0');
    put16(s, 15, first);
    put16(s, 17, second);
    s[40] = 0x5A; // beyond the half the board uses
    return s;
}

class DisplayBoardTick : public zrttest::MainWindowFixture
{
protected:
    windows::DisplayBoard& board() { return program->displayBoard(); }
    QByteArray buffer()
    {
        return QByteArray(reinterpret_cast<const char*>(form->deviceStatus().bytes().data()), 64);
    }
};

TEST_F(DisplayBoardTick, ShowsBothIndicatorsWithTwoDecimalsUpTo9999AndOneAbove)
{
    connectedForm();
    device.setStatus(indicators(9999, 10000));
    // Marks every byte, so that those the tick leaves alone still read 0xEE afterwards.
    form->deviceStatus().store(QByteArray(64, static_cast<char>(0xEE)));
    board().onShow();
    device.clearLog();
    board().onTick();
    ASSERT_EQ(headers().size(), 1);
    EXPECT_EQ(toHex(headers().front()), toHex(hex("0B 03 00 00 00 00 A2 D2 0D 0A")));
    // The values are hundredths, so 9999 gives 99,99; at 10000 one decimal is dropped and the text
    // is 100,0.
    EXPECT_EQ(board().firstIndicator->text(), QStringLiteral("99,99"));
    EXPECT_EQ(board().secondIndicator->text(), QStringLiteral("100,0"));
    EXPECT_EQ(board().firstColour(), QColor(0, 255, 0));
    EXPECT_TRUE(board().tickTimer->isActive());
    // Only the first half of the reply goes into the status buffer.
    EXPECT_EQ(buffer().left(32), device.status().left(32));
    EXPECT_EQ(buffer().mid(32), QByteArray(32, static_cast<char>(0xEE)));
}

TEST_F(DisplayBoardTick, DeviceErrorShowsItsCodeInTheFirstIndicatorOnly)
{
    connectedForm();
    QByteArray s = indicators(2500, 1234);
    s[4] = 0x01;
    s[5] = 0x00;
    // With the error bit in byte 4 set, this code replaces the 25,00 that 2500 would give.
    s[19] = 7;
    device.setStatus(s);
    board().onShow();
    board().onTick();
    EXPECT_EQ(board().firstIndicator->text(), QStringLiteral("E-7"));
    EXPECT_EQ(board().secondIndicator->text(), QStringLiteral("12,34"));
}

// A reply that fails its check, or none at all, is a failed poll: both indicators keep their texts.
TEST_F(DisplayBoardTick, BadCheckOrSilenceKeepsTheLastTexts)
{
    connectedForm();
    device.setStatus(indicators(1500, 700));
    board().onShow();
    board().onTick();
    ASSERT_EQ(board().firstIndicator->text(), QStringLiteral("15,00"));
    // Differs from the 15,00 and 7,00 on show, so taking over a rejected reply would be noticed.
    device.setStatus(indicators(9000, 9000));
    device.addFault(sim::FaultRule::On(sim::Fault::BadCrc, device::kOpStatus));
    board().onTick();
    EXPECT_EQ(board().firstIndicator->text(), QStringLiteral("15,00"));
    EXPECT_EQ(board().secondIndicator->text(), QStringLiteral("7,00"));
    device.addFault(sim::FaultRule::On(sim::Fault::Silence, device::kOpStatus));
    board().onTick();
    EXPECT_EQ(board().firstIndicator->text(), QStringLiteral("15,00"));
    EXPECT_TRUE(board().tickTimer->isActive());
    // Both faults are used up by now, so the waiting 9000 finally arrives as 90,00.
    board().onTick();
    EXPECT_EQ(board().firstIndicator->text(), QStringLiteral("90,00"));
    // One beep in the whole run, on the first tick.
    EXPECT_EQ(board().alarmPlays(), 1);
}

TEST_F(DisplayBoardTick, BoardButtonStaysHiddenInThisProgram)
{
    connectedForm();
    auto* button = form->findChild<QPushButton*>(QStringLiteral("sBitBtn5"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("ТАБЛО"));
    EXPECT_TRUE(button->isHidden());
}

} // namespace
