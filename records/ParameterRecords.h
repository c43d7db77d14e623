#pragma once
#include "records/TimeRecords.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace records
{

// Block 0: zero and nominal ADC values of four sensors in four modes, current values, data version.
struct __attribute__((packed)) TModeNormalisation {
    std::int16_t Zero[4];    // ADC value at 0 % load
    std::int16_t Nominal[4]; // ADC value at 100 % load
};
static_assert(sizeof(TModeNormalisation) == 16);
static_assert(offsetof(TModeNormalisation, Zero) == 0 && offsetof(TModeNormalisation, Nominal) == 8);

struct __attribute__((packed)) TNormalisationBlock {
    TModeNormalisation Modes[4];
    std::uint16_t Current[4];
    std::uint8_t DataVersion[3];
    std::uint8_t Reserved75[181];

    // The only data version the viewer accepts and the configurator writes.
    static constexpr std::uint8_t kDataVersion[3] = {4, 3, 0};
    bool HasCurrentDataVersion() const;
    void SetCurrentDataVersion();
};
static_assert(sizeof(TNormalisationBlock) == 256);
static_assert(offsetof(TNormalisationBlock, Modes) == 0 && offsetof(TNormalisationBlock, Current) == 64 &&
              offsetof(TNormalisationBlock, DataVersion) == 72 &&
              offsetof(TNormalisationBlock, Reserved75) == 75);
static_assert(std::is_trivially_copyable_v<TNormalisationBlock>);

// Who changed what and when: a TRPTime and the 32-character name of the person who wrote to the device.
struct __attribute__((packed)) TOperationRecord {
    TRPTime Time;
    std::uint8_t Name[32];

    QString NameText() const;
    void SetName(const QString& name); // cut to 32 bytes, zero padded
    // The time's text (empty when invalid), one blank, the name.
    QString ToString() const;
};
static_assert(sizeof(TOperationRecord) == 37);
static_assert(offsetof(TOperationRecord, Time) == 0 && offsetof(TOperationRecord, Name) == 5);
static_assert(std::is_trivially_copyable_v<TOperationRecord>);

struct __attribute__((packed)) TFirmwareVersion {
    std::uint8_t Model[8]; // no terminator when all 8 are used
    std::int8_t Version[4];

    QString ModelText() const;
    void SetModel(const QString& model);
    QString VersionText() const; // "1.2.3.4", each byte signed
    QString ToString() const;    // "<model> (версия 1.2.3.4)"
};
static_assert(sizeof(TFirmwareVersion) == 12);
static_assert(offsetof(TFirmwareVersion, Model) == 0 && offsetof(TFirmwareVersion, Version) == 8);
static_assert(std::is_trivially_copyable_v<TFirmwareVersion>);

// Operations requested by the last write-back (bytes 173 and 174 of the long-term block).
constexpr std::uint8_t kOperationClock = 0x01;
constexpr std::uint8_t kOperationPassport = 0x02;
constexpr std::uint8_t kOperationErase = 0x04;
constexpr std::uint8_t kOperationProgram = 0x08;
constexpr std::uint8_t kOperationNormalisation = 0x10;
constexpr std::uint8_t kOperationLimiterText = 0x20;

// Block 8.
struct __attribute__((packed)) TLongTermBlock {
    TRPTime ReadingDate;       // the recorder's time of the last read-out
    TOperationRecord ClockSet; // "Установка часов регистратора параметров"
    TOperationRecord PassportChange; // "Изменение идентификационной информации"
    TOperationRecord ProgramChange; // "Изменение программы микроконтроллера"
    TOperationRecord NormalisationChange; // "Изменение значений нормировки датчиков"
    TFirmwareVersion Firmware;
    std::uint8_t AccessCode[8];
    std::uint8_t Operations;
    std::uint8_t OperationsCopy;
    std::uint8_t Reserved175[81];

    QString AccessCodeText() const;
    void SetAccessCode(const QString& code); // cut to 8 bytes, zero padded
    // Sets the flags byte and its copy together, as every writer must.
    void SetOperations(std::uint8_t flags);
};
static_assert(sizeof(TLongTermBlock) == 256);
static_assert(offsetof(TLongTermBlock, ReadingDate) == 0 && offsetof(TLongTermBlock, ClockSet) == 5 &&
              offsetof(TLongTermBlock, PassportChange) == 42 &&
              offsetof(TLongTermBlock, ProgramChange) == 79 &&
              offsetof(TLongTermBlock, NormalisationChange) == 116 &&
              offsetof(TLongTermBlock, Firmware) == 153 && offsetof(TLongTermBlock, AccessCode) == 165 &&
              offsetof(TLongTermBlock, Operations) == 173 &&
              offsetof(TLongTermBlock, OperationsCopy) == 174 &&
              offsetof(TLongTermBlock, Reserved175) == 175);
static_assert(std::is_trivially_copyable_v<TLongTermBlock>);

// Block 9. Unit u is 0 for the crane, 1 to 4 for winches 1 to 4.
struct __attribute__((packed)) TCounterBlock {
    std::uint8_t Reserved0;
    std::uint32_t WorkMinutes;   // "Общее время работы крана"
    std::uint32_t LimiterTrips;  // "Количество срабатываний ограничителя"
    float Mass[5];               // tonnes lifted per unit
    float LoadMinutes[5];        // minutes worked with a load per unit
    std::uint32_t TripWritePos;  // bytes from the start of the limiter-trip ring
    std::uint32_t CycleWritePos; // bytes from the start of the work-cycle ring
    std::uint8_t Reserved57[4];
    std::uint16_t OperPage;   // OperativeArea write position: page
    std::uint16_t OperOffset; // and byte offset in that page
    std::uint32_t CycleTotal; // "Суммарное число рабочих циклов"
    std::uint8_t Reserved69[187];
};
static_assert(sizeof(TCounterBlock) == 256);
static_assert(offsetof(TCounterBlock, Reserved0) == 0 && offsetof(TCounterBlock, WorkMinutes) == 1 &&
              offsetof(TCounterBlock, LimiterTrips) == 5 && offsetof(TCounterBlock, Mass) == 9 &&
              offsetof(TCounterBlock, LoadMinutes) == 29 && offsetof(TCounterBlock, TripWritePos) == 49 &&
              offsetof(TCounterBlock, CycleWritePos) == 53 && offsetof(TCounterBlock, Reserved57) == 57 &&
              offsetof(TCounterBlock, OperPage) == 61 && offsetof(TCounterBlock, OperOffset) == 63 &&
              offsetof(TCounterBlock, CycleTotal) == 65 && offsetof(TCounterBlock, Reserved69) == 69);
static_assert(std::is_trivially_copyable_v<TCounterBlock>);

constexpr std::uint8_t kPowerSwitchedOn = 1;
constexpr std::uint8_t kPowerSwitchedOff = 2;
constexpr std::uint8_t kModeCrane = 0;
constexpr std::uint8_t kModeExcavator = 1;
// "Режим Кран" for 0, "Режим Экскаватор" for 1, empty otherwise: the mode logs of both programs.
QString ModeEventText(std::uint8_t mode);

// One entry of the power log; a record whose time is not valid is an empty slot.
struct __attribute__((packed)) TPowerEventRecord {
    TRPTimeSec Time;
    std::uint8_t Reserved6;
    std::uint8_t Event; // kPowerSwitchedOn, kPowerSwitchedOff

    bool IsEmpty() const { return !Time.IsValid(); }
};
static_assert(sizeof(TPowerEventRecord) == 8);
static_assert(offsetof(TPowerEventRecord, Time) == 0 && offsetof(TPowerEventRecord, Reserved6) == 6 &&
              offsetof(TPowerEventRecord, Event) == 7);
static_assert(std::is_trivially_copyable_v<TPowerEventRecord>);

// One entry of the mode log; empty slots as in the power log.
struct __attribute__((packed)) TModeEventRecord {
    TRPTimeSec Time;
    std::uint8_t Reserved6;
    std::uint8_t Mode; // kModeCrane, kModeExcavator

    bool IsEmpty() const { return !Time.IsValid(); }
};
static_assert(sizeof(TModeEventRecord) == 8);
static_assert(offsetof(TModeEventRecord, Time) == 0 && offsetof(TModeEventRecord, Reserved6) == 6 &&
              offsetof(TModeEventRecord, Mode) == 7);
static_assert(std::is_trivially_copyable_v<TModeEventRecord>);

// Block 402: operation counters of mechanisms 1 to 4 and winches 1 to 4.
struct __attribute__((packed)) TMechanismCounter {
    std::uint32_t Count;
    float Minutes;
};
static_assert(sizeof(TMechanismCounter) == 8);
static_assert(offsetof(TMechanismCounter, Count) == 0 && offsetof(TMechanismCounter, Minutes) == 4);

struct __attribute__((packed)) TWinchCounter {
    std::uint32_t Count;
    float Minutes;
    std::uint8_t Reserved8[20];
};
static_assert(sizeof(TWinchCounter) == 28);
static_assert(offsetof(TWinchCounter, Count) == 0 && offsetof(TWinchCounter, Minutes) == 4 &&
              offsetof(TWinchCounter, Reserved8) == 8);

struct __attribute__((packed)) TMechanismCounterBlock {
    TMechanismCounter Mechanisms[4];
    TWinchCounter Winches[4];
    std::uint8_t Reserved144[112];
};
static_assert(sizeof(TMechanismCounterBlock) == 256);
static_assert(offsetof(TMechanismCounterBlock, Mechanisms) == 0 &&
              offsetof(TMechanismCounterBlock, Winches) == 32 &&
              offsetof(TMechanismCounterBlock, Reserved144) == 144);
static_assert(std::is_trivially_copyable_v<TMechanismCounterBlock>);

// The limiter information text: 1,024 bytes of Windows-1251 lines separated by CR LF, zero padded.
constexpr std::size_t kLimiterTextSize = 1024;
// The text up to the first zero byte, never more than 1,024 bytes.
QString DecodeLimiterText(const std::uint8_t* area);
// Line breaks become CR LF; Windows-1251, cut to 1,024 bytes, zero padded: always exactly 1,024 bytes.
QByteArray EncodeLimiterText(const QString& text);

} // namespace records
