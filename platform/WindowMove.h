#pragma once
#include <functional>

class QPoint;
class QWindow;
class QWidget;

namespace platform
{

// Lets the window system move a window with the mouse, as dragging its caption does; used by windows
// without a border. Returns whether the window system took the move (it cannot without a window
// manager).
bool StartSystemMove(QWidget* widget);

// Moves a window to the given top-left corner, or as near to it as keeps the whole window on the screen
// of `owner` (the window's own screen without an owner). A window larger than the screen keeps its top
// left corner on it, so that its caption and first controls can be reached.
void MoveOntoScreen(QWidget* window, const QPoint& topLeft, const QWidget* owner = nullptr);
// Keeps a window placed from the settings where it can be reached: one that lies wholly on an available
// screen stays exactly where it is (its frame's top-left corner there); any other moves to the nearest
// place wholly on the screen nearest to it (a window larger than that screen to its top-left corner). A
// screen removed since the position was saved, or a hand-edited position, would otherwise leave the
// window where nothing can bring it back.
void KeepOnAScreen(QWidget* window);
// Places a window over the middle of its owner, wholly on the owner's screen.
void PlaceOverOwner(QWidget* window, const QWidget* owner);

// Replaces the request to the window system (tests record it); an empty hook restores it.
using SystemMoveHook = std::function<bool(QWindow*)>;
void SetSystemMoveHook(SystemMoveHook hook);

} // namespace platform
