#pragma once
#include <csignal>

namespace sim
{

// Interrupt, terminate and hang-up are taken by no thread but the one that waits for them, so a
// simulator shuts down cleanly. Make it first in main(), before any thread starts.
class StopSignals
{
public:
    StopSignals();
    // Returns when one of the signals arrives.
    void wait();

private:
    sigset_t signals_;
};

} // namespace sim
