#pragma once
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace records
{

// One zone of the reach/load table.
struct __attribute__((packed)) TLoadZone {
    float Reach; // m
    float Load;  // permitted load, t
};
static_assert(sizeof(TLoadZone) == 8);
static_assert(offsetof(TLoadZone, Reach) == 0 && offsetof(TLoadZone, Load) == 4);

// Flags A (byte 21).
constexpr std::uint8_t kModeNaprTenzoDown = 0x01; // direction of the tenzo axis: set = down ("Вниз")
constexpr std::uint8_t kModeFuncPrevStop = 0x02;
constexpr std::uint8_t kModeFuncAutoCor = 0x04;
constexpr std::uint8_t kModeApplyBit3 = 0x08; // set by every apply of the mode page
constexpr std::uint8_t kModeSound = 0x10;
constexpr std::uint8_t kModeApplyBit5 = 0x20;
constexpr std::uint8_t kModeApplyBit6 = 0x40;
constexpr std::uint8_t kModeConfigured = 0x80;
// Flags B (byte 22).
constexpr std::uint8_t kModeFlagB0 = 0x01; // cleared by every apply
constexpr std::uint8_t kModeFuncAllWork = 0x02;
constexpr std::uint8_t kModeFlagB5 = 0x20; // set by the configurator's apply

// The record of one crane mode (blocks 1 to 4). Distances in metres, loads in tonnes, thresholds in
// percent of the mode's capacity, stored as signed bytes.
struct __attribute__((packed)) TModeRecord {
    std::uint8_t Equipment; // load-handling device code 0..8
    std::int8_t RelayCnt;   // 0 own relay, 1 all relays
    float SumGruz;          // rated capacity, t
    float CoefMode;
    std::int8_t PrevStop;
    std::int8_t Stop;
    std::int8_t StopMax;
    std::int8_t UpEnable;
    std::int8_t LowSpeed;
    std::int8_t Perekos;
    std::int8_t StopUnload;
    std::int8_t CycleStart;
    std::int8_t CycleEnd;
    std::int8_t NullDown;
    std::int8_t NullUp;
    std::uint8_t FlagsA;
    std::uint8_t FlagsB;
    float KGMa; // load curve a / L + b + c * L
    float KGMb;
    float KGMc;
    float DeltaL[6]; // reach correction for a platform roll of 0, 3, ... 15 degrees
    float DlinaStr;
    float DlinaRukoyati;
    float AxisOffset; // horizontal offset of the boom axis
    float AxisHight;  // vertical offset of the boom axis
    float AxisKruk;
    float PopravkaDY1;
    float PopravkaDY2;
    float PopravkaKren;
    float Lmin;
    float Lmax;
    std::uint8_t Reserved99[2];
    TLoadZone Vylet[16];
    std::uint8_t Reserved229[20];
    float Tenzo; // sensitivity of the tenzo axis
    std::uint8_t Reserved253[3];

    bool IsConfigured() const { return (FlagsA & kModeConfigured) != 0; }
    // The table ends at the first zone with reach 0.
    int ZoneCount() const;
    // The eleven thresholds in record order (bytes 10 to 20).
    static constexpr int kThresholdCount = 11;
    std::int8_t Threshold(int index) const;
    void SetThreshold(int index, int percent);
};
static_assert(sizeof(TModeRecord) == 256);
static_assert(offsetof(TModeRecord, Equipment) == 0 && offsetof(TModeRecord, RelayCnt) == 1 &&
              offsetof(TModeRecord, SumGruz) == 2 && offsetof(TModeRecord, CoefMode) == 6 &&
              offsetof(TModeRecord, PrevStop) == 10 && offsetof(TModeRecord, Stop) == 11 &&
              offsetof(TModeRecord, StopMax) == 12 && offsetof(TModeRecord, UpEnable) == 13 &&
              offsetof(TModeRecord, LowSpeed) == 14 && offsetof(TModeRecord, Perekos) == 15 &&
              offsetof(TModeRecord, StopUnload) == 16 && offsetof(TModeRecord, CycleStart) == 17 &&
              offsetof(TModeRecord, CycleEnd) == 18 && offsetof(TModeRecord, NullDown) == 19 &&
              offsetof(TModeRecord, NullUp) == 20 && offsetof(TModeRecord, FlagsA) == 21 &&
              offsetof(TModeRecord, FlagsB) == 22 && offsetof(TModeRecord, KGMa) == 23 &&
              offsetof(TModeRecord, KGMb) == 27 && offsetof(TModeRecord, KGMc) == 31 &&
              offsetof(TModeRecord, DeltaL) == 35 && offsetof(TModeRecord, DlinaStr) == 59 &&
              offsetof(TModeRecord, DlinaRukoyati) == 63 && offsetof(TModeRecord, AxisOffset) == 67 &&
              offsetof(TModeRecord, AxisHight) == 71 && offsetof(TModeRecord, AxisKruk) == 75 &&
              offsetof(TModeRecord, PopravkaDY1) == 79 && offsetof(TModeRecord, PopravkaDY2) == 83 &&
              offsetof(TModeRecord, PopravkaKren) == 87 && offsetof(TModeRecord, Lmin) == 91 &&
              offsetof(TModeRecord, Lmax) == 95 && offsetof(TModeRecord, Reserved99) == 99 &&
              offsetof(TModeRecord, Vylet) == 101 && offsetof(TModeRecord, Reserved229) == 229 &&
              offsetof(TModeRecord, Tenzo) == 249 && offsetof(TModeRecord, Reserved253) == 253);
static_assert(std::is_trivially_copyable_v<TModeRecord>);

// A threshold travels as the low byte of the control's value and comes back sign-extended (-4 <-> 0xFC).
std::int8_t ThresholdByte(int percent);

// The items of the load-handling device list, code 0 to 8.
QStringList EquipmentNames();

// dL = x cos(phi) + h sin(phi) - x for a platform roll of phi = 3 k degrees (k = 0 to 5).
double ReachCorrection(double x, double h, int k);

} // namespace records
