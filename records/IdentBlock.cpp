/*
 * Translates the packed 512-byte passport into a struct of strings and plain numbers and back, one
 * assignment per field in block order. Texts go through two small templates, while numbers are
 * copied or narrowed to their stored width. Decoding widens the numbers without loss, but encoding
 * can drop high bits. The two functions mirror each other, so a field added to one needs its line
 * in the other.
 */
#include "records/IdentBlock.h"

#include "platform/Text1251.h"

namespace records
{

namespace
{

// N is deduced from the array type, so the width passed on follows the field's declaration. A
// plain pointer does not match the parameter, which stops a wrong width at compile time.
template <std::size_t N> QString Text(const std::uint8_t (&field)[N])
{
    return platform::ReadFixedText(field, N);
}

template <std::size_t N> void SetText(std::uint8_t (&field)[N], const QString& text)
{
    platform::WriteFixedText(field, N, text);
}

std::int16_t LowWord(int value)
{
    // Keeps the low 16 bits and reads them as signed, without clamping: 70000 becomes 4464 and
    // 65535 becomes -1.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

} // namespace

TIdentInfo DecodeIdentBlock(const TIdentBlock& block)
{
    TIdentInfo info;
    info.RegType = Text(block.RegType);
    info.RegNum = Text(block.RegNum);
    info.RegYear = block.RegYear;
    info.RegProd = Text(block.RegProd);
    info.RegSetup = block.RegSetup;
    info.RegSetupName = Text(block.RegSetupName);
    info.Marka = Text(block.Marka);
    info.Number = Text(block.Number);
    info.Year = block.Year;
    info.Prod = Text(block.Prod);
    info.Owner = Text(block.Owner);
    info.Group = Text(block.Group);
    info.SrokYears = block.SrokYears;
    info.Enter = Text(block.Enter);
    info.OTK_Setup = block.OTK_Setup;
    info.FIO_Naladchika = Text(block.FIO_Naladchika);
    info.MestoRaboty = Text(block.MestoRaboty);
    info.Nomer_Ydostovereniya = Text(block.Nomer_Ydostovereniya);
    info.SrokDeistviya = Text(block.SrokDeistviya);
    info.Srok = block.Srok;
    info.GroupL = Text(block.GroupL);
    info.GroupM = Text(block.GroupM);
    return info;
}

void EncodeIdentBlock(const TIdentInfo& info, TIdentBlock& block)
{
    SetText(block.RegType, info.RegType);
    SetText(block.RegNum, info.RegNum);
    block.RegYear = LowWord(info.RegYear);
    SetText(block.RegProd, info.RegProd);
    block.RegSetup = info.RegSetup;
    SetText(block.RegSetupName, info.RegSetupName);
    SetText(block.Marka, info.Marka);
    SetText(block.Number, info.Number);
    block.Year = LowWord(info.Year);
    SetText(block.Prod, info.Prod);
    SetText(block.Owner, info.Owner);
    SetText(block.Group, info.Group);
    // Same wrap as LowWord, on 8 bits: 300 is stored as 44, and 200 as -56, which DecodeIdentBlock
    // then returns as -56.
    block.SrokYears = static_cast<std::int8_t>(static_cast<std::uint8_t>(info.SrokYears & 0xFF));
    SetText(block.Enter, info.Enter);
    block.OTK_Setup = info.OTK_Setup;
    SetText(block.FIO_Naladchika, info.FIO_Naladchika);
    SetText(block.MestoRaboty, info.MestoRaboty);
    SetText(block.Nomer_Ydostovereniya, info.Nomer_Ydostovereniya);
    SetText(block.SrokDeistviya, info.SrokDeistviya);
    block.Srok = info.Srok;
    SetText(block.GroupL, info.GroupL);
    SetText(block.GroupM, info.GroupM);
}

} // namespace records
