#pragma once
#include <QByteArray>

namespace sim
{

// A crane at work, as its load limiter reports it: bytes 0 to 62 of the live status (without the
// check byte) at `seconds` since the device started. Every minute the crane hooks a load, lifts it
// while lowering the boom (the reach grows), holds, sets it down and raises the boom again. Loads and
// reaches vary from cycle to cycle: one cycle in four runs slightly over the capacity (blocking,
// slow speed and warnings), one in five has sensor 3 out of range for a few seconds (an error with
// its code), and the crane mode changes every five cycles.
QByteArray CraneStatusAt(double seconds);

// The cycle's length and phases, for tests and for people watching.
constexpr double kCraneCycleSeconds = 60.0;

} // namespace sim
