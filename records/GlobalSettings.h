#pragma once
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace records
{

// Control switches B (byte 3).
constexpr std::uint8_t kControlMechanisms = 0x01; // "Контроль работы механизмов"
constexpr std::uint8_t kControlWinches = 0x02;    // "Контроль работы лебёдок"
constexpr std::uint8_t kControlBVS = 0x04;        // "Использовать внешний БВС"
constexpr std::uint8_t kControlModBusInLIN = 0x08;
constexpr std::uint8_t kControlLSB = 0x10;      // "LSB/MSB (переворот байт в посылке)"
constexpr std::uint8_t kControlHideSSID = 0x20; // "Скрыть точку доступа WiFi"
// Port flags (bytes 75, 82, 86): bit 0 on, one speed bit among bits 1 to 7.
constexpr std::uint8_t kPortOn = 0x01;

// Settings that do not depend on the working mode (block 5).
struct __attribute__((packed)) TGlobalSettings {
    std::uint16_t Interval_Oprosa; // sensor poll interval, ms
    std::uint8_t ControlA;         // bits 0-3 mechanisms 1-4, bits 4-7 winches 1-4
    std::uint8_t ControlB;
    float MechWeight[4];         // t
    float MechCapacity[4];       // "Грузоподъёмность, т"
    std::uint8_t MechWinches[4]; // bit 0 crane, bits 1-4 winches 1-4
    std::uint8_t PredvarTime;    // preliminary-stop duration, s (unsigned)
    std::uint8_t MechName[4][8];
    std::uint8_t RS232Interval; // units of 100 ms
    std::int8_t RS232Protokol; // 0 "Стандартный протокол", 1 "Протокол для ТИРАЛ"
    std::uint8_t ModBusFlags; // bit 0 on, bits 1-5 speed
    std::uint8_t ModBusAddr;
    std::uint8_t FirstFiltr;
    std::uint8_t SecondFiltr;
    std::uint8_t COMInterval; // RS-232/RS-485 output port, units of 100 ms
    std::uint8_t COMProtokol; // 0 "Стандартный", 1 "ТИРАЛ", 2 "ModBus RTU"
    std::uint8_t COMAddr;
    std::uint8_t COMFlags;
    std::uint8_t LINInterval;
    std::uint8_t LINProtokol;
    std::uint8_t LINAddr;
    std::uint8_t LINFlags;
    std::int8_t In[16];   // input functions; negative: none
    std::uint8_t Out[15]; // output of each output function, one-bit mask; 0: none
    std::uint8_t Reserved118[138];

    // Name of mechanism m (0 to 3), 8 bytes without terminator when full.
    QString MechNameText(int m) const;
    void SetMechName(int m, const QString& name);
};
static_assert(sizeof(TGlobalSettings) == 256);
static_assert(offsetof(TGlobalSettings, Interval_Oprosa) == 0 && offsetof(TGlobalSettings, ControlA) == 2 &&
              offsetof(TGlobalSettings, ControlB) == 3 && offsetof(TGlobalSettings, MechWeight) == 4 &&
              offsetof(TGlobalSettings, MechCapacity) == 20 && offsetof(TGlobalSettings, MechWinches) == 36 &&
              offsetof(TGlobalSettings, PredvarTime) == 40 && offsetof(TGlobalSettings, MechName) == 41 &&
              offsetof(TGlobalSettings, RS232Interval) == 73 &&
              offsetof(TGlobalSettings, RS232Protokol) == 74 &&
              offsetof(TGlobalSettings, ModBusFlags) == 75 && offsetof(TGlobalSettings, ModBusAddr) == 76 &&
              offsetof(TGlobalSettings, FirstFiltr) == 77 && offsetof(TGlobalSettings, SecondFiltr) == 78 &&
              offsetof(TGlobalSettings, COMInterval) == 79 && offsetof(TGlobalSettings, COMProtokol) == 80 &&
              offsetof(TGlobalSettings, COMAddr) == 81 && offsetof(TGlobalSettings, COMFlags) == 82 &&
              offsetof(TGlobalSettings, LINInterval) == 83 && offsetof(TGlobalSettings, LINProtokol) == 84 &&
              offsetof(TGlobalSettings, LINAddr) == 85 && offsetof(TGlobalSettings, LINFlags) == 86 &&
              offsetof(TGlobalSettings, In) == 87 && offsetof(TGlobalSettings, Out) == 103 &&
              offsetof(TGlobalSettings, Reserved118) == 118);
static_assert(std::is_trivially_copyable_v<TGlobalSettings>);

// Speeds of speed bits 1 to 7: item i of a speed list stands for bit i + 1.
constexpr int kPortSpeeds[7] = {4800, 9600, 19200, 38400, 115200, 230400, 460800};
constexpr int kPortTopSpeedBit = 7;   // bytes 82 and 86
constexpr int kModBusTopSpeedBit = 5; // byte 75
// The speed item of a flags byte: the highest set speed bit up to topBit, minus 1; -1 when none is set.
int PortSpeedIndex(std::uint8_t flags, int topBit = kPortTopSpeedBit);
// Bit 0 when on, plus the one speed bit of item speedIndex (none when outside 0..6).
std::uint8_t PortFlags(bool on, int speedIndex);
// Intervals travel as milliseconds / 100 (integer division), limited to a byte.
std::uint8_t IntervalByte(int milliseconds);
int IntervalMilliseconds(std::uint8_t value);

// Items of the input function lists; the item index is the stored value.
QStringList InputFunctionNames();
// The configurator's labels of output functions 1 to 15.
QStringList OutputFunctionNames();

} // namespace records
