#pragma once
#include <QString>

struct xcb_connection_t;

namespace platform
{

// Whether a top-level window with exactly this title is on the desktop: a visible window of this
// program, or, in an X11 session, any top-level window of the display (X11WindowExists). Where the
// program cannot see other programs' windows (offscreen, Wayland), only its own windows count.
bool WindowExists(const QString& title);

// Whether the X display of this connection has a top-level window titled exactly so (_NET_WM_NAME or
// WM_NAME): a client of the window manager's list, or, where there is no such list or it lacks the
// window, a child of a root window or of such a child (the frame a window manager puts around it).
bool X11WindowExists(xcb_connection_t* connection, const QString& title);

} // namespace platform
