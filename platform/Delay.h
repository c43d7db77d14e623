#pragma once
#include <chrono>

namespace platform {

// Waits ms milliseconds while the event loop runs (timers, repaints, clicks are processed).
void Delay(int ms);
// Processes the events that are pending now.
void ProcessMessages();
// Blocks without processing events until the deadline. The last fraction of a millisecond is spun, so
// the wake-up is not late by the system's timer slack.
void SleepUntil(std::chrono::steady_clock::time_point deadline);

} // namespace platform
