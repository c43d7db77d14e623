#pragma once
// Control-map rows of LUVA_WIFI's parameter editor, written from the record tables of the three
// structures, not from the editor's code: each row changes one control and lists every bit the tables
// say that control moves. The driver runs each row against luva-sim with a varied device, writes with
// "Записать данные в ЗРТ" (sBitBtn3) and compares with an unchanged write.
//
// Records (as luva-sim stores the written structures): "settings" (structure 2, 32 bytes),
// "identification" (structure 4, 384 bytes), "normalisation" (structure 1, 48 bytes).
// Page: "tsIndent", the editor's only page.
//
// Inputs are chosen to be unlike any default and unlike what a plausible device holds; flags whose
// stored state is unknown here are toggled and must flip exactly their bit.
#include <vector>

#include "testsupport/ControlMap.h"

namespace luvatest
{

// One row a line reads better than the formatter's wrapping.
// clang-format off

using testsupport::Change;
using testsupport::ControlMapRow;

// Controls an engineer can edit in both editions.
inline const std::vector<ControlMapRow> kLuvaEditorRows = {
    // Settings: capacities are floats in kg, edited without decimals.
    {"tsIndent", "eGruz1", Change::Type, "12345", {{"settings", 0, 4, 0, "f32:12345"}}, "capacity of mode or zone 1, kg, f32 at 0"},
    {"tsIndent", "eGruz2", Change::Type, "6789", {{"settings", 4, 4, 0, "f32:6789"}}, "capacity of mode or zone 2, kg, f32 at 4"},
    // The six thresholds, percent, one signed byte each, edited 0 to 125.
    {"tsIndent", "PrevStop", Change::Type, "37", {{"settings", 8, 1, 0, "i8:37"}}, "Предварительный останов, byte 8"},
    {"tsIndent", "Stop", Change::Type, "41", {{"settings", 9, 1, 0, "i8:41"}}, "Запрет по значению Qср, byte 9"},
    {"tsIndent", "StopMax", Change::Type, "123", {{"settings", 10, 1, 0, "i8:123"}}, "Запрет по значению Qмакс, byte 10"},
    {"tsIndent", "UpEnable", Change::Type, "47", {{"settings", 11, 1, 0, "i8:47"}}, "Разрешение подъёма, byte 11"},
    {"tsIndent", "PerIndFix", Change::Type, "53", {{"settings", 12, 1, 0, "i8:53"}}, "Отображение нагрузки при снижении, byte 12"},
    {"tsIndent", "PsSound", Change::Type, "59", {{"settings", 13, 1, 0, "i8:59"}}, "Порог звуковой сигнализации, byte 13"},
    // Function flags of byte 14. Bit 6 is kept and bit 7 is set by every build, so an unchanged write
    // already carries bit 7: no row moves either.
    {"tsIndent", "chbFuncPrevStop", Change::Toggle, "", {{"settings", 14, 1, 0x01}}, "byte 14 bit 0 Предварительный останов"},
    {"tsIndent", "chbFuncAutoCor", Change::Toggle, "", {{"settings", 14, 1, 0x02}}, "byte 14 bit 1 Автокоррекция нормировки"},
    {"tsIndent", "chbFuncIndFix", Change::Toggle, "", {{"settings", 14, 1, 0x10}}, "byte 14 bit 4 Фиксация макс. нагрузки на индикаторе"},
    {"tsIndent", "chbIndRegim", Change::Toggle, "", {{"settings", 14, 1, 0x20}}, "byte 14 bit 5 Идикация нагрузки в процентах"},
    {"tsIndent", "FiltrK", Change::Type, "29", {{"settings", 18, 1, 0, "u8:29"}}, "filter coefficient 1 to 32, byte 18"},
    {"tsIndent", "ReleDelay", Change::Type, "17", {{"settings", 20, 1, 0, "u8:17"}}, "relay switching delay 1 to 32 s, byte 20"},

    // Identification: every text is trimmed, Windows-1251, cut to its width, zero padded.
    {"tsIndent", "eRegType", Change::Type, "РП-Тест 17", {{"identification", 0, 32, 0, "text:РП-Тест 17"}}, "device type, text 32 at 0"},
    {"tsIndent", "eRegNum", Change::Type, "ZS-000917", {{"identification", 32, 16, 0, "text:ZS-000917"}}, "device serial number, text 16 at 32"},
    {"tsIndent", "eRegYear", Change::Type, "2019", {{"identification", 48, 2, 0, "i16:2019"}}, "device year of manufacture, i16 at 48"},
    {"tsIndent", "eRegProd", Change::Type, "Опытный завод приборов", {{"identification", 50, 59, 0, "text:Опытный завод приборов"}}, "device maker, text 59 at 50"},
    {"tsIndent", "eRegSetup", Change::Date, "05.03.2024", {{"identification", 109, 4, 0, "u32:45356"}}, "installation date, days from 30.12.1899, u32 at 109"},
    {"tsIndent", "eRegSetupName", Change::Type, "Сидоров П.П.", {{"identification", 113, 59, 0, "text:Сидоров П.П."}}, "installer, text 59 at 113"},
    {"tsIndent", "eMarka", Change::Type, "КС-5571Т", {{"identification", 172, 32, 0, "text:КС-5571Т"}}, "crane type, text 32 at 172"},
    {"tsIndent", "eNumber", Change::Type, "77031", {{"identification", 204, 16, 0, "text:77031"}}, "crane serial number, text 16 at 204"},
    {"tsIndent", "eYear", Change::Type, "2011", {{"identification", 220, 2, 0, "i16:2011"}}, "crane year of manufacture, i16 at 220"},
    {"tsIndent", "eProd", Change::Type, "Завод подъёмных машин", {{"identification", 222, 59, 0, "text:Завод подъёмных машин"}}, "crane maker, text 59 at 222"},
    {"tsIndent", "eOwner", Change::Type, "ИП Петров", {{"identification", 281, 59, 0, "text:ИП Петров"}}, "crane owner, text 59 at 281"},
    {"tsIndent", "PassWord", Change::Type, "4321", {{"identification", 357, 4, 0, "text:4321"}}, "access code of the Android application, 4 digits at 357"},
    // Showing or masking the code changes no byte.
    {"tsIndent", "sCheckBox4", Change::Toggle, "", {}, "Показать/Спрятать код only changes the echo"},
};

// Controls enabled only in the service edition, or only once a sensor configuration enables them
// (configuration 4, "Произвольная конфигурация", enables gbDat, chbShtok and ePorsh_Shtok; the
// configurations 1 and 4 enable chbShtok and ePorsh_Shtok). The driver brings each to its enabled state
// in the base and in the changed write alike before the row's change.
inline const std::vector<ControlMapRow> kLuvaEnabledOnlyRows = {
    {"tsIndent", "eOTK_Setup", Change::Date, "14.11.2023", {{"identification", 340, 4, 0, "u32:45244"}}, "date of the factory inspection, u32 at 340 (service edition)"},
    {"tsIndent", "TipACP", Change::ChooseIndex, "2", {{"settings", 19, 1, 0, "i8:2"}}, "internal ADC type, item 2 АЦП2 - ADS1230, byte 19 (service edition)"},
    {"tsIndent", "chbDat1", Change::Toggle, "", {{"settings", 16, 1, 0x01}}, "byte 16 bit 0 Датчик нагрузки 1 (configuration 4)"},
    {"tsIndent", "chbDat2", Change::Toggle, "", {{"settings", 16, 1, 0x02}}, "byte 16 bit 1 Датчик нагрузки 2 (configuration 4)"},
    {"tsIndent", "chbDat3", Change::Toggle, "", {{"settings", 16, 1, 0x04}}, "byte 16 bit 2 Датчик нагрузки 3 (configuration 4)"},
    {"tsIndent", "chbDat4", Change::Toggle, "", {{"settings", 16, 1, 0x08}}, "byte 16 bit 3 Датчик нагрузки 4 (configuration 4)"},
    {"tsIndent", "chbShtok", Change::Toggle, "", {{"settings", 14, 1, 0x04}}, "byte 14 bit 2 Датчики давления Поршень/Шток (configuration 1 or 4)"},
    {"tsIndent", "ePorsh_Shtok", Change::Type, "1,7", {{"settings", 21, 4, 0, "f32:1.7"}}, "piston/rod area ratio 0 to 2, f32 at 21 (configuration 1 or 4)"},
    // rgPTKInit (byte 15: 0 Внутренний АЦП, 1 Опрос по интерфейсу) is a pair of radio buttons; choosing the
    // other one also selects an ADC type in TipACP (byte 19), so that change moves bytes 15 and 19.
};

// The normalisation is edited in the panel opened by a double click on a row of lvCalibr (row 4 m + s:
// mode m + 1, sensor s + 1) and applied with "Применить"; the driver opens row 5 (mode 2, sensor 2)
// before the change and applies after it. Bytes 40, 41, 42 are set to 0, 0, 1 by every build, in the
// base as well, so they do not move here.
inline const std::vector<ControlMapRow> kLuvaNormalisationRows = {
    {"lvCalibr row 5", "Q0", Change::Type, "1234", {{"normalisation", 16 * 1 + 2 * 1, 2, 0, "u16:1234"}}, "ADC code at 0% of sensor 2 in mode 2, u16 at 16 m + 2 s"},
    {"lvCalibr row 5", "Q100", Change::Type, "54321", {{"normalisation", 16 * 1 + 8 + 2 * 1, 2, 0, "u16:54321"}}, "ADC code at 100% of sensor 2 in mode 2, u16 at 16 m + 8 + 2 s"},
};

// clang-format on

} // namespace luvatest
