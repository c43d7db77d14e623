#pragma once
#include <functional>

class QWindow;
class QWidget;

namespace platform
{

// Lets the window system move a window with the mouse, as dragging its caption does; used by windows
// without a border. Returns whether the window system took the move (it cannot without a window
// manager).
bool StartSystemMove(QWidget* widget);

// Replaces the request to the window system (tests record it); an empty hook restores it.
using SystemMoveHook = std::function<bool(QWindow*)>;
void SetSystemMoveHook(SystemMoveHook hook);

} // namespace platform
