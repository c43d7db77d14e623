#pragma once

namespace platform {

// Waits ms milliseconds while the event loop runs (timers, repaints, clicks are processed).
void Delay(int ms);
// Processes the events that are pending now.
void ProcessMessages();

} // namespace platform
