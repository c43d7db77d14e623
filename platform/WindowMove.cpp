#include "platform/WindowMove.h"

#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>

namespace platform
{

namespace
{
SystemMoveHook& hook()
{
    static SystemMoveHook h;
    return h;
}

// The frame's size where the window system has told it; the bare window's before the first show.
QSize outerSize(const QWidget* window)
{
    return window->frameGeometry().size().expandedTo(window->size());
}

// The place nearest to `at` where a window of `size` lies wholly on `area`; one larger than the area
// keeps its top-left corner on it, so that its caption and first controls can be reached.
QPoint nearestWithin(const QRect& area, const QSize& size, const QPoint& at)
{
    return {std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())),
            std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height()))};
}
} // namespace

bool StartSystemMove(QWidget* widget)
{
    if (!widget)
        return false;
    QWindow* window = widget->window()->windowHandle();
    if (!window)
        return false;
    if (hook())
        return hook()(window);
    return window->startSystemMove();
}

void MoveOntoScreen(QWidget* window, const QPoint& topLeft, const QWidget* owner)
{
    if (!window)
        return;
    const QScreen* screen = owner ? owner->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    window->move(screen ? nearestWithin(screen->availableGeometry(), outerSize(window), topLeft) : topLeft);
}

void KeepOnAScreen(QWidget* window)
{
    if (!window)
        return;
    const QPoint at = window->pos();
    const QSize size = outerSize(window);
    std::optional<QPoint> best;
    qint64 bestDistance = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QPoint place = nearestWithin(screen->availableGeometry(), size, at);
        // Saved positions may be anything an INI file holds: the distance is reckoned wide.
        const qint64 dx = qint64(place.x()) - at.x();
        const qint64 dy = qint64(place.y()) - at.y();
        const qint64 distance = dx * dx + dy * dy;
        if (!best || distance < bestDistance) {
            best = place;
            bestDistance = distance;
        }
    }
    // Moved also where it stays: the position then holds for the window's frame, once it has one.
    window->move(best.value_or(at));
}

void PlaceOverOwner(QWidget* window, const QWidget* owner)
{
    if (!window || !owner)
        return;
    QRect frame = window->frameGeometry();
    frame.setSize(frame.size().expandedTo(window->size()));
    frame.moveCenter(owner->frameGeometry().center());
    MoveOntoScreen(window, frame.topLeft(), owner);
}

void SetSystemMoveHook(SystemMoveHook h)
{
    hook() = std::move(h);
}

} // namespace platform
