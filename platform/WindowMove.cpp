#include "platform/WindowMove.h"

#include <QGuiApplication>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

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

namespace
{

// The frame a window system puts round a window: known once the window has been shown, guessed before
// (a caption bar and thin borders).
QMargins frameOf(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    if (frame != inner)
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                        frame.bottom() - inner.bottom());
    return QMargins(4, 30, 4, 4);
}

QSize roomOnScreen(const QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QMargins frame = frameOf(window);
    return screen->availableGeometry().size().shrunkBy(frame);
}

} // namespace

void ResizeWithinScreen(QWidget* window, const QSize& wanted)
{
    if (!window)
        return;
    window->resize(wanted.boundedTo(roomOnScreen(window)).expandedTo(window->minimumSize()));
}

void MaximiseOnScreen(QWidget* window)
{
    if (!window)
        return;
    ResizeWithinScreen(window, roomOnScreen(window));
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

QSize SizeShowingWholePages(QWidget* window)
{
    // Each scroll area asks, for a moment, for room for its whole page, and the window's layout says what
    // that makes of the window.
    std::vector<std::pair<QScrollArea*, QSize>> kept;
    for (QScrollArea* area : window->findChildren<QScrollArea*>()) {
        if (area->window() != window || !area->widget() || !area->widgetResizable())
            continue;
        const QWidget* content = area->widget();
        const QSize page =
            content->sizeHint().expandedTo(content->minimumSizeHint()).expandedTo(content->minimumSize());
        const int frame = 2 * area->frameWidth();
        const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
        kept.emplace_back(area, area->minimumSize());
        area->setMinimumSize(page + QSize(frame + bar, frame));
    }
    const QSize whole = window->minimumSizeHint().expandedTo(window->minimumSize());
    for (const auto& [area, minimum] : kept)
        area->setMinimumSize(minimum);
    return whole;
}

void SetSystemMoveHook(SystemMoveHook h)
{
    hook() = std::move(h);
}

} // namespace platform
