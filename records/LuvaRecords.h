#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace records
{

static_assert(std::endian::native == std::endian::little, "device records are little-endian in memory");

// The three structures a LUVA device keeps its configuration in, and its status. All packed,
// little-endian; texts Windows-1251, fixed width, zero padded; dates whole days since 30 December 1899.

// Structure 2: capacities, thresholds, flags and sensor set-up.
struct __attribute__((packed)) TLuvaSettings {
    float Gruz1;          // capacity of mode or zone 1, kg
    float Gruz2;          // capacity of mode or zone 2, kg
    std::int8_t PrevStop; // thresholds in percent
    std::int8_t Stop;
    std::int8_t StopMax;
    std::int8_t UpEnable;
    std::int8_t PerIndFix;
    std::int8_t PsSound;
    std::uint8_t Flags;         // bits 0-5 the function check boxes, bit 6 the device's, bit 7 configured
    std::int8_t PTKInit;        // sensor source: 0 internal ADC, 1 polled over the interface
    std::uint8_t Sensors;       // bits 0-3 load sensors 1-4 in use; bits 4-7 the device's
    std::int8_t Configuration;  // sensor configuration 0-4, set by the configuration menu only
    std::uint8_t FiltrK;        // filter coefficient 1-32
    std::int8_t TipACP;         // internal ADC type 0-3
    std::uint8_t ReleDelay;     // relay switching delay, s, 1-32
    float Porsh_Shtok;          // piston/rod area ratio, 0-2
    std::uint8_t Reserved25[7]; // not interpreted
};
static_assert(sizeof(TLuvaSettings) == 32);
static_assert(offsetof(TLuvaSettings, Gruz1) == 0 && offsetof(TLuvaSettings, Gruz2) == 4 &&
              offsetof(TLuvaSettings, PrevStop) == 8 && offsetof(TLuvaSettings, PsSound) == 13 &&
              offsetof(TLuvaSettings, Flags) == 14 && offsetof(TLuvaSettings, PTKInit) == 15 &&
              offsetof(TLuvaSettings, Sensors) == 16 && offsetof(TLuvaSettings, Configuration) == 17 &&
              offsetof(TLuvaSettings, FiltrK) == 18 && offsetof(TLuvaSettings, TipACP) == 19 &&
              offsetof(TLuvaSettings, ReleDelay) == 20 && offsetof(TLuvaSettings, Porsh_Shtok) == 21 &&
              offsetof(TLuvaSettings, Reserved25) == 25);
static_assert(std::is_trivially_copyable_v<TLuvaSettings>);

constexpr int kLuvaModes = 2;
constexpr int kLuvaSensors = 4;

// Structure 1: ADC codes of every sensor at "0%" and "100%" load in both modes.
struct __attribute__((packed)) TLuvaNormirMode {
    std::uint16_t Zero[kLuvaSensors];
    std::uint16_t Nominal[kLuvaSensors];
};
struct __attribute__((packed)) TLuvaNormir {
    TLuvaNormirMode Modes[kLuvaModes];
    std::uint8_t Reserved32[8];
    std::uint8_t Marker[3]; // 0, 0, 1 whenever the program builds or recalculates the record
    std::uint8_t Reserved43[5];
};
static_assert(sizeof(TLuvaNormirMode) == 16);
static_assert(sizeof(TLuvaNormir) == 48);
static_assert(offsetof(TLuvaNormir, Modes) == 0 && offsetof(TLuvaNormir, Reserved32) == 32 &&
              offsetof(TLuvaNormir, Marker) == 40 && offsetof(TLuvaNormir, Reserved43) == 43);
static_assert(std::is_trivially_copyable_v<TLuvaNormir>);

// Structure 4: the passport of the device and its crane.
struct __attribute__((packed)) TLuvaIdent {
    std::uint8_t RegType[32];
    std::uint8_t RegNum[16]; // device serial number; names the configuration files
    std::int16_t RegYear;
    std::uint8_t RegProd[59];
    std::uint32_t RegSetup; // installation date, day number
    std::uint8_t RegSetupName[59];
    std::uint8_t Marka[32];
    std::uint8_t Number[16];
    std::int16_t Year;
    std::uint8_t Prod[59];
    std::uint8_t Owner[59];
    std::uint32_t OTK_Setup;         // factory inspection date, day number
    std::uint8_t FirmwareModel[8];   // filled by the device
    std::uint8_t FirmwareVersion[4]; // filled by the device
    std::uint8_t Reserved356;
    std::uint8_t PassWord[4]; // access code of the device's Android application
    std::uint8_t Reserved361[23];
};
static_assert(sizeof(TLuvaIdent) == 384);
static_assert(offsetof(TLuvaIdent, RegNum) == 32 && offsetof(TLuvaIdent, RegYear) == 48 &&
              offsetof(TLuvaIdent, RegProd) == 50 && offsetof(TLuvaIdent, RegSetup) == 109 &&
              offsetof(TLuvaIdent, RegSetupName) == 113 && offsetof(TLuvaIdent, Marka) == 172 &&
              offsetof(TLuvaIdent, Number) == 204 && offsetof(TLuvaIdent, Year) == 220 &&
              offsetof(TLuvaIdent, Prod) == 222 && offsetof(TLuvaIdent, Owner) == 281 &&
              offsetof(TLuvaIdent, OTK_Setup) == 340 && offsetof(TLuvaIdent, FirmwareModel) == 344 &&
              offsetof(TLuvaIdent, FirmwareVersion) == 352 && offsetof(TLuvaIdent, Reserved356) == 356 &&
              offsetof(TLuvaIdent, PassWord) == 357 && offsetof(TLuvaIdent, Reserved361) == 361);
static_assert(std::is_trivially_copyable_v<TLuvaIdent>);

// The device's status, 32 bytes whose last is the Crc8 of the others.
struct __attribute__((packed)) TLuvaStatus {
    std::uint8_t Inputs;  // bit i: input i + 1
    std::uint8_t Outputs; // bit i: output i + 1; bits 0 and 1 the relays of the service mode
    std::uint8_t Sounds;  // bit i: sound signal i + 1
    std::uint8_t States;
    std::uint8_t Errors; // any bit set: the device reports an error
    std::uint8_t Mode;   // current mode from 0
    std::uint16_t Adc[kLuvaSensors];
    std::uint16_t Indicator1; // hundredths; the load of the display board
    std::uint8_t ErrorCode;
    std::int16_t Load[kLuvaSensors]; // hundredths of a percent
    std::uint8_t Reserved25[6];
    std::uint8_t Crc;
};
static_assert(sizeof(TLuvaStatus) == 32);
static_assert(offsetof(TLuvaStatus, Mode) == 5 && offsetof(TLuvaStatus, Adc) == 6 &&
              offsetof(TLuvaStatus, Indicator1) == 14 && offsetof(TLuvaStatus, ErrorCode) == 16 &&
              offsetof(TLuvaStatus, Load) == 17 && offsetof(TLuvaStatus, Reserved25) == 25 &&
              offsetof(TLuvaStatus, Crc) == 31);
static_assert(std::is_trivially_copyable_v<TLuvaStatus>);

// Bits of TLuvaSettings::Flags and ::Sensors that the program owns; the others stay as the device set them.
constexpr std::uint8_t kLuvaFunctionFlags = 0x3F;
constexpr std::uint8_t kLuvaConfiguredFlag = 0x80;
constexpr std::uint8_t kLuvaSensorBits = 0x0F;
constexpr int kLuvaThresholds = 6;
constexpr int kLuvaFunctions = 6;

// The settings as the editor's controls hold them.
struct LuvaSettingsValues {
    int sensorSource = 0;                          // rgPTKInit
    std::array<bool, kLuvaSensors> sensorsInUse{}; // chbDat1-4
    double capacity1 = 0;                          // eGruz1
    double capacity2 = 0;                          // eGruz2
    std::array<int, kLuvaThresholds> thresholds{}; // PrevStop, Stop, StopMax, UpEnable, PerIndFix, PsSound
    std::array<bool, kLuvaFunctions> functions{};  // bits 0-5 of the flags
    int filterCoefficient = 1;                     // FiltrK
    int relayDelay = 1;                            // ReleDelay
    int configuration = 0;                         // the checked menu item "R" + number (shown only)
    int adcType = 0;                               // TipACP
    double ratio = 1.0;                            // ePorsh_Shtok

    bool operator==(const LuvaSettingsValues&) const = default;
};

// What of the settings can be shown. The controls are filled in the order of LuvaSettingsValues;
// a capacity or ratio that is no valid number stops the filling there (the controls after it keep what
// they show) and the ratio control shows 1.0.
struct LuvaSettingsShown {
    enum class StopAt { Nothing, Capacity1, Capacity2, Ratio };
    LuvaSettingsValues values;
    StopAt stopAt = StopAt::Nothing;
};
LuvaSettingsShown ShowLuvaSettings(const TLuvaSettings& settings);
// Controls to record: the bits and bytes the program does not own (bit 6 of the flags, bits 4-7 of the
// sensors, the configuration byte, bytes 25-31) stay as they were; bit 7 of the flags is set.
// Values outside their bytes' ranges are clamped into them.
void BuildLuvaSettings(const LuvaSettingsValues& values, TLuvaSettings& settings);

// What keeps a settings record, read from a device or a file, from being shown and written: a
// configuration without a menu item (outside 0 to 4), a capacity or the piston/rod ratio that is no
// number. Empty when nothing does.
QString LuvaSettingsProblem(const TLuvaSettings& settings);

// One row of the normalisation list: mode m + 1, sensor s + 1 at row 4 m + s.
struct LuvaNormirRow {
    QString mode;       // "Режим №" + mode
    QString sensor;     // "Датчик №" + sensor
    QString zero;       // "0%" code
    QString nominal;    // "100%" code
    QString difference; // "100%" minus "0%", signed
};
QList<LuvaNormirRow> ShowLuvaNormir(const TLuvaNormir& normir);
// Sets the marker to 0, 0, 1, as every record the program builds or recalculates carries it.
void MarkLuvaNormir(TLuvaNormir& normir);
// Rows to record, for rows 0 to 7 of the list; the difference column is not read. An empty list
// changes nothing. A code that is not a whole number from 0 to 65535 changes nothing and is named in
// the returned message; an empty text means done.
QString BuildLuvaNormir(const QList<LuvaNormirRow>& rows, TLuvaNormir& normir);

// The identification as the editor's controls hold it.
struct LuvaIdentValues {
    QString regType, regNum, regYear, regProd;
    QDate regSetup;
    QString regSetupName, marka, number, year, prod, owner;
    QDate otkSetup;
    QString version; // EVersion: model " (" version ")" (shown only)
    QString passWord;

    bool operator==(const LuvaIdentValues&) const = default;
};
LuvaIdentValues ShowLuvaIdent(const TLuvaIdent& ident);
// A fresh record from the controls: texts trimmed and cut to their fields, years parsed (a year that is
// not a whole number stays 0 and adds its message), the code at most 4 characters; the firmware fields
// and the bytes not interpreted are zero.
struct LuvaIdentBuilt {
    TLuvaIdent ident{};
    QStringList messages;
};
LuvaIdentBuilt BuildLuvaIdent(const LuvaIdentValues& values);

inline const QString kRegYearMessage =
    QStringLiteral("Неправильно указан год изготовления регистратора параметров!");
inline const QString kCraneYearMessage = QStringLiteral("Неправильно указан год изготовления крана!");

} // namespace records
