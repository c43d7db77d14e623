#pragma once
#include <QString>

namespace platform
{

// Whether a top-level window with exactly this title is on the desktop: a visible window of this
// program, or, in an X11 session, any client window the window manager lists. Where the program
// cannot see other programs' windows (offscreen, Wayland), only its own windows count.
bool WindowExists(const QString& title);

} // namespace platform
