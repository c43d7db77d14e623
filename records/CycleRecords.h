#pragma once
#include "records/TimeRecords.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace records
{

// State flags of a cycle record (byte 21).
constexpr std::uint8_t kCycleExcavator = 0x01; // else crane mode
constexpr std::uint8_t kCycleStop = 0x04;
constexpr std::uint8_t kCycleBlocking = 0x10;
constexpr std::uint8_t kCycleSensorBreak = 0x40;
constexpr std::uint8_t kCycleService = 0x80;

// One work cycle or limiter trip, as the device writes it into its rings.
struct __attribute__((packed)) TCycleRecord {
    TCycleStamp Stamp;
    std::uint8_t Reserved7[2];
    std::uint16_t Capacity; // 0.01 t
    std::uint16_t Load;     // 0.01 t
    std::uint16_t Radius;   // 0.01 m
    std::int16_t BoomAngle; // 0.1 degree
    std::int16_t ArmAngle;  // 0.1 degree
    std::uint8_t Reserved19[2];
    std::uint8_t Flags;
};
static_assert(sizeof(TCycleRecord) == 22);
static_assert(offsetof(TCycleRecord, Stamp) == 0 && offsetof(TCycleRecord, Reserved7) == 7 &&
              offsetof(TCycleRecord, Capacity) == 9 && offsetof(TCycleRecord, Load) == 11 &&
              offsetof(TCycleRecord, Radius) == 13 && offsetof(TCycleRecord, BoomAngle) == 15 &&
              offsetof(TCycleRecord, ArmAngle) == 17 && offsetof(TCycleRecord, Reserved19) == 19 &&
              offsetof(TCycleRecord, Flags) == 21);
static_assert(std::is_trivially_copyable_v<TCycleRecord>);

// Operative memory: each cycle is the marker byte, its TCycleStamp, then one TOperSample per second
// until the next marker.
constexpr std::uint8_t kOperCycleMarker = 0xFF;

// Relay byte (0).
constexpr std::uint8_t kOperRelay1 = 0x01;
constexpr std::uint8_t kOperRelay2 = 0x02;
constexpr std::uint8_t kOperRelay3 = 0x04;
constexpr std::uint8_t kOperRelay4 = 0x08;
constexpr std::uint8_t kOperSound = 0x10;
constexpr std::uint8_t kOperNoSample = 0x80; // no sample this second; the rest is ignored
// Input byte (1).
constexpr std::uint8_t kOperInput1 = 0x01;
constexpr std::uint8_t kOperInput2 = 0x02;
constexpr std::uint8_t kOperExcavator = 0x04;
constexpr std::uint8_t kOperBlocking = 0x08;
constexpr std::uint8_t kOperSensorBreak = 0x10;

// One second of operative data.
struct __attribute__((packed)) TOperSample {
    std::uint8_t Relays;
    std::uint8_t Inputs;
    std::uint16_t Load;     // 0.01 t
    std::uint16_t Radius;   // 0.01 m
    std::uint16_t Capacity; // 0.01 t
    std::uint8_t Reserved8[4];
};
static_assert(sizeof(TOperSample) == 12);
static_assert(offsetof(TOperSample, Relays) == 0 && offsetof(TOperSample, Inputs) == 1 &&
              offsetof(TOperSample, Load) == 2 && offsetof(TOperSample, Radius) == 4 &&
              offsetof(TOperSample, Capacity) == 6 && offsetof(TOperSample, Reserved8) == 8);
static_assert(std::is_trivially_copyable_v<TOperSample>);

} // namespace records
