#include "platform/WindowMove.h"

#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace platform
{

namespace
{
SystemMoveHook& hook()
{
    static SystemMoveHook h;
    return h;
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
    QPoint at = topLeft;
    if (screen) {
        const QRect area = screen->availableGeometry();
        // The frame's size where the window system has told it; the bare window's before the first show.
        const QSize size = window->frameGeometry().size().expandedTo(window->size());
        at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height())));
    }
    window->move(at);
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
