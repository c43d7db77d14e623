#pragma once
#include <functional>

class QPoint;
class QSize;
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

// Gives a window the size it asks for where its screen has room for it with its frame, else the room the
// screen has; never below the window's minimum. Windows open this way whole on a laptop screen.
void ResizeWithinScreen(QWidget* window, const QSize& wanted);
// Sizes a maximised window to its screen as well, so that it covers the screen also where no window
// manager maximises it, and returns to that size when the engineer restores it.
void MaximiseOnScreen(QWidget* window);
// The size at which the window shows the whole page of each of its scroll areas, nothing scrolled away
// (the areas inside tab pages each in turn); never below the window's minimum.
QSize SizeShowingWholePages(QWidget* window);

// Replaces the request to the window system (tests record it); an empty hook restores it.
using SystemMoveHook = std::function<bool(QWindow*)>;
void SetSystemMoveHook(SystemMoveHook hook);

} // namespace platform
