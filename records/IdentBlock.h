#pragma once
#include <QString>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace records
{

// The passport of the recorder and its crane (blocks 6 and 7). Texts are Windows-1251, fixed width,
// zero padded; day numbers count days since 30 December 1899, 0 meaning no date.
struct __attribute__((packed)) TIdentBlock {
    std::uint8_t RegType[32];
    std::uint8_t RegNum[16]; // recorder serial number; names the data files
    std::int16_t RegYear;
    std::uint8_t RegProd[50];
    std::int32_t RegSetup; // installation date, day number
    std::uint8_t RegSetupName[50];
    std::uint8_t Marka[32];
    std::uint8_t Number[16];
    std::int16_t Year;
    std::uint8_t Prod[50];
    std::uint8_t Owner[50];
    std::uint8_t Group[2];
    std::int8_t SrokYears; // service life in whole years as the classification reads it
    std::uint8_t Enter[20];
    std::int32_t OTK_Setup; // factory inspection date, day number
    std::uint8_t FIO_Naladchika[32];
    std::uint8_t MestoRaboty[32];
    std::uint8_t Nomer_Ydostovereniya[45];
    std::uint8_t SrokDeistviya[28];
    float Srok; // service life, years
    std::uint8_t GroupL[9];
    std::uint8_t GroupM[9];
    std::uint8_t Reserved490[22];
};
static_assert(sizeof(TIdentBlock) == 512);
static_assert(offsetof(TIdentBlock, RegType) == 0 && offsetof(TIdentBlock, RegNum) == 32 &&
              offsetof(TIdentBlock, RegYear) == 48 && offsetof(TIdentBlock, RegProd) == 50 &&
              offsetof(TIdentBlock, RegSetup) == 100 && offsetof(TIdentBlock, RegSetupName) == 104 &&
              offsetof(TIdentBlock, Marka) == 154 && offsetof(TIdentBlock, Number) == 186 &&
              offsetof(TIdentBlock, Year) == 202 && offsetof(TIdentBlock, Prod) == 204 &&
              offsetof(TIdentBlock, Owner) == 254 && offsetof(TIdentBlock, Group) == 304 &&
              offsetof(TIdentBlock, SrokYears) == 306 && offsetof(TIdentBlock, Enter) == 307 &&
              offsetof(TIdentBlock, OTK_Setup) == 327 && offsetof(TIdentBlock, FIO_Naladchika) == 331 &&
              offsetof(TIdentBlock, MestoRaboty) == 363 &&
              offsetof(TIdentBlock, Nomer_Ydostovereniya) == 395 &&
              offsetof(TIdentBlock, SrokDeistviya) == 440 && offsetof(TIdentBlock, Srok) == 468 &&
              offsetof(TIdentBlock, GroupL) == 472 && offsetof(TIdentBlock, GroupM) == 481 &&
              offsetof(TIdentBlock, Reserved490) == 490);
static_assert(std::is_trivially_copyable_v<TIdentBlock>);

// The decoded passport, one member per field, named after the field.
struct TIdentInfo {
    QString RegType;
    QString RegNum;
    int RegYear = 0;
    QString RegProd;
    std::int32_t RegSetup = 0;
    QString RegSetupName;
    QString Marka;
    QString Number;
    int Year = 0;
    QString Prod;
    QString Owner;
    QString Group;
    int SrokYears = 0;
    QString Enter;
    std::int32_t OTK_Setup = 0;
    QString FIO_Naladchika;
    QString MestoRaboty;
    QString Nomer_Ydostovereniya;
    QString SrokDeistviya;
    float Srok = 0;
    QString GroupL;
    QString GroupM;

    bool operator==(const TIdentInfo&) const = default;
};

// Every text up to its first zero byte or its full width.
TIdentInfo DecodeIdentBlock(const TIdentBlock& block);
// Writes every field of info into block; texts are cut to their width in bytes and zero padded, so no
// field reaches into the next. The years and the service-life byte keep their low bytes; the caller
// checks ranges. The unused bytes 490 to 511 stay as they are.
void EncodeIdentBlock(const TIdentInfo& info, TIdentBlock& block);

} // namespace records
