#include "sim/CraneMotion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sim
{

namespace
{

constexpr double kPi = 3.14159265358979323846;
constexpr int kStatusBytes = 63;

constexpr double kBoomLength = 18.0;  // m
constexpr double kArmLength = 1.8;    // m
constexpr double kLoadMoment = 64.0;  // t*m: capacity = moment / reach
constexpr double kMaxCapacity = 16.0; // t
constexpr double kHookMass = 0.35;    // t, the hook alone
constexpr double kRestAngle = 72.0;   // degrees, the boom between lifts

struct Lift {
    double mass;       // t
    double lowAngle;   // degrees the boom goes down to with the load
};
// The fourth lift ends a little over the capacity.
constexpr Lift kLifts[] = {{3.2, 40.0}, {5.5, 58.0}, {2.1, 35.0}, {5.0, 49.0}};

// Phases of a cycle, seconds.
constexpr double kHookOn = 8.0;
constexpr double kLoaded = 14.0;
constexpr double kBoomDown = 30.0;
constexpr double kHookOff = 38.0;
constexpr double kUnloaded = 44.0;
constexpr double kRangeErrorFrom = 20.0; // in every fifth cycle sensor 3 leaves its range
constexpr double kRangeErrorTo = 26.0;
constexpr int kRangeErrorCode = 12;
constexpr int kModeCycles = 5; // cycles between mode changes
constexpr int kModes = 3;

// 0 to 1 along a smooth S between a and b.
double ease(double t, double a, double b)
{
    if (t <= a)
        return 0.0;
    if (t >= b)
        return 1.0;
    return 0.5 - 0.5 * std::cos(kPi * (t - a) / (b - a));
}

// A little deterministic sensor noise, -n..n.
int noise(double t, int channel, int n)
{
    const double x = std::sin(t * 12.9898 + channel * 78.233) * 43758.5453;
    return static_cast<int>(std::floor((x - std::floor(x)) * (2 * n + 1))) - n;
}

void put16(QByteArray& s, int at, int value)
{
    const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(value, -32768, 65535)));
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}

int adc(double value)
{
    return std::clamp(static_cast<int>(std::lround(value)), 0, 65535);
}

} // namespace

QByteArray CraneStatusAt(double seconds)
{
    const double t = std::max(seconds, 0.0);
    const auto cycle = static_cast<long long>(t / kCraneCycleSeconds);
    const double at = t - static_cast<double>(cycle) * kCraneCycleSeconds;
    const Lift& lift = kLifts[cycle % 4];

    const double hooked = ease(at, kHookOn, kLoaded) - ease(at, kHookOff, kUnloaded);
    const double load = kHookMass + (lift.mass - kHookMass) * hooked;
    const double down = ease(at, kLoaded, kBoomDown) - ease(at, kUnloaded, kCraneCycleSeconds);
    const double boomAngle = kRestAngle + (lift.lowAngle - kRestAngle) * down;
    const double armAngle = 20.0 + 5.0 * std::sin(2 * kPi * t / 37.0);
    const double craneAngle = 0.8 * std::sin(2 * kPi * t / 23.0);
    const double mainReach = kBoomLength * std::cos(boomAngle * kPi / 180.0);
    const double armReach = kArmLength * std::cos(armAngle * kPi / 180.0);
    const double reach = mainReach + armReach;
    const double capacity = std::min(kMaxCapacity, kLoadMoment / reach);
    const double percent = 100.0 * load / capacity;
    const bool warning = percent >= 90.0;
    const bool overload = percent >= 100.0;
    const bool rangeError = cycle % 5 == 4 && at >= kRangeErrorFrom && at < kRangeErrorTo;

    QByteArray s(kStatusBytes, '\0');
    // Inputs: 1 the ignition, always on; 2 while the hook is being worked.
    const bool hooking = (at >= kHookOn && at < kLoaded) || (at >= kHookOff && at < kUnloaded);
    s[0] = static_cast<char>(0x01 | (hooking ? 0x02 : 0));
    // Relays allow lifting, lowering and raising the boom; overload stops the first two.
    s[1] = static_cast<char>(overload ? 0x04 : 0x07);
    s[2] = static_cast<char>((warning ? 0x01 : 0) | (overload ? 0x02 : 0));
    s[3] = static_cast<char>((overload ? 0x01 : 0) | (hooked > 0.5 ? 0x08 : 0) | (warning ? 0x20 | 0x40 : 0));
    s[4] = static_cast<char>(rangeError ? 0x10 : 0);
    // Second error byte: the clock battery runs low for a while every ten minutes.
    s[5] = static_cast<char>(std::fmod(t, 600.0) >= 540.0 ? 0x02 : 0);
    s[6] = static_cast<char>((cycle / kModeCycles) % kModes);
    put16(s, 7, adc(12000 + load * 1100 + noise(t, 1, 12)));
    put16(s, 9, adc(9000 + boomAngle * 150 + noise(t, 2, 8)));
    put16(s, 11, rangeError ? 7800 : adc(12000 + armAngle * 100 + noise(t, 3, 8)));
    put16(s, 13, adc(16384 + craneAngle * 400 + noise(t, 4, 6)));
    put16(s, 15, static_cast<int>(std::lround(load * 100)));    // indicator 1: the load
    put16(s, 17, static_cast<int>(std::lround(reach * 100)));   // indicator 2: the reach
    s[19] = static_cast<char>(rangeError ? kRangeErrorCode : 0);
    put16(s, 20, static_cast<int>(std::lround(capacity * 100)));
    put16(s, 22, static_cast<int>(std::lround(load * 100)));
    put16(s, 24, static_cast<int>(std::lround(reach * 100)));
    put16(s, 26, static_cast<int>(std::lround(boomAngle * 10)));
    put16(s, 28, static_cast<int>(std::lround(craneAngle * 10)));
    put16(s, 30, static_cast<int>(std::lround(armAngle * 10)));
    put16(s, 32, static_cast<int>(std::lround(mainReach * 100)));
    put16(s, 34, static_cast<int>(std::lround(armReach * 100)));
    s[36] = static_cast<char>(rangeError ? 0x04 : 0);
    return s;
}

} // namespace sim
