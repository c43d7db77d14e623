#include "platform/WindowMove.h"

#include <QWidget>
#include <QWindow>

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

void SetSystemMoveHook(SystemMoveHook h)
{
    hook() = std::move(h);
}

} // namespace platform
