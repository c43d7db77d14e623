/*
 * Checks how a window with a saved position is brought back onto the screen. Each case places a
 * widget, lets the function correct it and compares the position. A window that fits moves just as
 * far as needed; a larger one goes to the top-left corner.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "platform/WindowMove.h"

namespace
{

// The area without task bars and panels. It need not begin at 0,0, which is why the cases are
// given relative to its corner.
QRect screenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

struct PlacementCase {
    const char* what;
    QPoint saved;    // relative to the screen's top-left corner
    QPoint expected; // the same; the window is 200 x 100
};

TEST(KeepOnAScreen, AWindowOffTheScreenComesToTheNearestPlaceWhollyOnIt)
{
    const QRect area = screenArea();
    // With an area 1280 wide this is 1080: a window saved at 1081 sticks out by one pixel and
    // comes back to 1080.
    const int right = area.width() - 200;   // the left edge of a window touching the right edge
    const int bottom = area.height() - 100; // the top edge of a window touching the bottom edge
    const PlacementCase cases[] = {
        {"wholly on the screen", {50, 70}, {50, 70}},
        {"in the top-left corner", {0, 0}, {0, 0}},
        {"touching the right and bottom edges", {right, bottom}, {right, bottom}},
        {"past the left edge", {-5000, 70}, {0, 70}},
        {"past the top edge", {50, -99999999}, {50, 0}},
        {"past both", {-5000, -99999999}, {0, 0}},
        {"one pixel past the left edge", {-1, 70}, {0, 70}},
        {"partly past the right edge", {right + 1, 70}, {right, 70}},
        {"partly past the bottom edge", {50, bottom + 1}, {50, bottom}},
        {"far past the right and bottom edges", {99999999, 99999999}, {right, bottom}},
    };
    for (const PlacementCase& c : cases) {
        // A fresh window for each case, never shown, so no window manager has a say in its
        // position.
        QWidget window;
        window.resize(200, 100);
        window.move(area.topLeft() + c.saved);
        platform::KeepOnAScreen(&window);
        EXPECT_EQ(window.pos(), area.topLeft() + c.expected) << c.what;
    }
}

TEST(KeepOnAScreen, AWindowLargerThanTheScreenGoesToItsTopLeftCorner)
{
    const QRect area = screenArea();
    for (const QPoint saved : {QPoint(-5000, -5000), QPoint(40, 30), QPoint(99999, 99999)}) {
        QWidget window;
        // Larger in both directions, so no position can hold it whole, wherever it was saved.
        window.resize(area.width() + 300, area.height() + 200);
        window.move(area.topLeft() + saved);
        platform::KeepOnAScreen(&window);
        EXPECT_EQ(window.pos(), area.topLeft()) << saved.x() << "," << saved.y();
    }
}

} // namespace
