#pragma once
// Control-map rows of ZRT_WIFI's writing pages and windows: for each control an engineer can change,
// the bytes and bits of the device records that changing it alone must change, written from the records'
// layouts and what each control is meant to do, independently of the pages' code. Data only; the
// driver runs them.
//
// Records (offsets are inside the record, little-endian as the device holds them):
//   "block<k>"        ParameterArea block k as the simulated device stores it after the write, 256 bytes:
//                     block0 TNormalisationBlock, block1 TModeRecord of mode 1, block5 TGlobalSettings,
//                     block6 / block7 TIdentBlock bytes 0..255 / 256..511, block36..block39 the limiter
//                     text.
//   "serviceOutputs"  one byte: the output byte of the last service command (operation 0x05, byte 6)
//                     the service window sent; bit i switches output i + 1.
//
// Pages, and what is applied and written in the base and in the changed run alike:
//   "tsRegim"      mode page: "Применить" (bbRegSet), then "ЗАПИСАТЬ РЕЖИМ В ПРИБОР" (sBitBtn7); block1.
//   "sTabSheet2"   sheet "Настройки" of the normalisation page: "Применить" (sBitBtn22), then
//                  "Записать настройки в прибор" (sBitBtn23); block5.
//   "tsInputOut"   sheet "Конфигурация портов Ввода-Вывода" (service edition): "ПРИМЕНИТЬ" (sBitBtn13),
//                  then "ЗАПИСАТЬ НАСТРОЙКИ В ПРИБОР" (sBitBtn15); block5.
//   "tsIndent"     identification page: "ЗАПИСАТЬ ИДЕНТИФИКАЦИОННУЮ ИНФОРМАЦИЮ В ПРИБОР" (sBitBtn3);
//                  block6 and block7.
//   "tsNormir:<s>" normalisation list: the item of sensor s (1..4) of mode 1 in lvCalibr double-clicked,
//                  the row editor's "Применить" (sBitBtn6), then "Записать нормировки в прибор"
//                  (sBitBtn5); block0.
//   "tsINFO"       limiter text (service edition): "Записать в память прибора" (sBitBtn19); block36..39.
//   "FormNormir"   service window, device in mode 1 (status byte 6 = 0), sensor 1 selected: the
//                  recalculation "Выполнить пересчёт Qном" (bPeres4et); in the base eFakt holds the
//                  capacity that eNeed shows (ratio 1, the nominal stays); block0 and serviceOutputs.
//   "Form2"        reach window, device in mode 1: "ПРИМЕНИТЬ / ЗАПИСАТЬ" (sBitBtn3); block0.
//
// The rows of kZrtControlMapRows change their control with testsupport::ApplyControlChange. Two kinds of
// change it cannot make have vectors of their own:
//   kZrtGridCellRows    a grid cell typed: input "<row>;<column>;<text>" (rows and columns counted as the
//                       grid counts them, the heading row and the number column being 0).
//   kZrtButtonRows      a step button pressed once; change and input are not used.
//
// Inputs differ from what the simulator's image holds (sim::RecorderImageBuilder) and from the design
// defaults. Rows that need something of the image are marked where they stand.
//
// Not in the rows, because an engineer cannot change them: the hidden controls of the mode page
// (eCoefMode, eTenzo, NaprTenzo, Perekos, chbFuncPrevStop, chbFuncAutoCor, chbFuncAllWork, sComboBox1),
// its disabled lists chbEquipment and cbRelayCnt and its read-only eKGMa, eKGMb, eKGMc (the
// load-characteristic editor fills them); the hidden box chbBVS and the rows In5..In8, out5..out15; the
// read-only edits of the service and reach windows; the clock page, whose pickers are read-only and whose
// write takes the computer's clock. The Wi-Fi key is written by its own command only when both key edits
// agree, so one edit alone writes nothing.

#include <vector>

#include "testsupport/ControlMap.h"

namespace zrttest
{

// One row a line reads better than the formatter's wrapping.
// clang-format off

using testsupport::Change;
using testsupport::ControlMapRow;

inline const std::vector<ControlMapRow> kZrtControlMapRows = {
    // Mode page: TModeRecord of mode 1.
    {"tsRegim", "eSumGruz", Change::Type, "31,5", {{"block1", 2, 4, 0, "f32:31.5"}}, "TModeRecord +2 f32: rated capacity of the crane in this mode (\"Кран\")"},
    {"tsRegim", "PrevStop", Change::Type, "87", {{"block1", 10, 1, 0, "i8:87"}}, "TModeRecord +10 i8: threshold preliminary stop, low byte of the spin value"},
    {"tsRegim", "Stop", Change::Type, "104", {{"block1", 11, 1, 0, "i8:104"}}, "TModeRecord +11 i8: threshold stop on Qср"},
    {"tsRegim", "StopMax", Change::Type, "118", {{"block1", 12, 1, 0, "i8:118"}}, "TModeRecord +12 i8: threshold stop on Qmax"},
    {"tsRegim", "UpEnable", Change::Type, "76", {{"block1", 13, 1, 0, "i8:76"}}, "TModeRecord +13 i8: threshold hoisting allowed"},
    {"tsRegim", "LowSpeed", Change::Type, "83", {{"block1", 14, 1, 0, "i8:83"}}, "TModeRecord +14 i8: threshold reduced speed"},
    {"tsRegim", "StopUnload", Change::Type, "-7", {{"block1", 16, 1, 0, "i8:-7"}}, "TModeRecord +16 i8: stop on slack rope, may be negative (-7 travels as 0xF9)"},
    {"tsRegim", "CycleStart", Change::Type, "12", {{"block1", 17, 1, 0, "i8:12"}}, "TModeRecord +17 i8: start of a registered work cycle"},
    {"tsRegim", "CycleEnd", Change::Type, "9", {{"block1", 18, 1, 0, "i8:9"}}, "TModeRecord +18 i8: end of a registered work cycle"},
    {"tsRegim", "NullDown", Change::Type, "-11", {{"block1", 19, 1, 0, "i8:-11"}}, "TModeRecord +19 i8: zero drift downwards, may be negative"},
    {"tsRegim", "NullUp", Change::Type, "13", {{"block1", 20, 1, 0, "i8:13"}}, "TModeRecord +20 i8: zero drift upwards"},
    {"tsRegim", "Sound", Change::Toggle, "", {{"block1", 21, 1, 0x10}}, "TModeRecord flags A (+21) bit 4: sound signal on slack rope"},
    {"tsRegim", "eDlinaStr", Change::Type, "13,75", {{"block1", 59, 4, 0, "f32:13.75"}}, "TModeRecord +59 f32: boom length, m"},
    {"tsRegim", "eDlinaRukoyati", Change::Type, "4,35", {{"block1", 63, 4, 0, "f32:4.35"}}, "TModeRecord +63 f32: arm length, m"},
    // The apply recomputes the six roll corrections dL = x cos φ + h sin φ − x from the two axis offsets
    // and stores them: dL at 0° stays 0, the five others move. Their values depend on the other offset
    // as the image holds it, so they are only required to change.
    {"tsRegim", "eAxisOffset", Change::Type, "1,85", {{"block1", 67, 4, 0, "f32:1.85"}, {"block1", 39, 4}, {"block1", 43, 4}, {"block1", 47, 4}, {"block1", 51, 4}, {"block1", 55, 4}}, "TModeRecord +67 f32: horizontal offset of the boom axis x; +35+4k dL for a roll of 3k degrees"},
    {"tsRegim", "eAxisHight", Change::Type, "0,65", {{"block1", 71, 4, 0, "f32:0.65"}, {"block1", 39, 4}, {"block1", 43, 4}, {"block1", 47, 4}, {"block1", 51, 4}, {"block1", 55, 4}}, "TModeRecord +71 f32: vertical offset of the boom axis h; +35+4k dL for a roll of 3k degrees"},
    {"tsRegim", "eAxisKruk", Change::Type, "0,45", {{"block1", 75, 4, 0, "f32:0.45"}}, "TModeRecord +75 f32: hook offset, m"},
    {"tsRegim", "ePopravkaDY1", Change::Type, "1,7", {{"block1", 79, 4, 0, "f32:1.7"}}, "TModeRecord +79 f32: correction for sensor ДУ1"},
    {"tsRegim", "ePopravkaDY2", Change::Type, "0,6", {{"block1", 83, 4, 0, "f32:0.6"}}, "TModeRecord +83 f32: correction for sensor ДУ2"},
    {"tsRegim", "ePopravkaKren", Change::Type, "2,3", {{"block1", 87, 4, 0, "f32:2.3"}}, "TModeRecord +87 f32: roll correction"},
    {"tsRegim", "eLmin", Change::Type, "2,75", {{"block1", 91, 4, 0, "f32:2.75"}}, "TModeRecord +91 f32: minimum reach Lmin, m"},
    {"tsRegim", "eLmax", Change::Type, "17,25", {{"block1", 95, 4, 0, "f32:17.25"}}, "TModeRecord +95 f32: maximum reach Lmax, m"},

    // Sheet "Настройки": TGlobalSettings.
    {"sTabSheet2", "Interval_Oprosa", Change::Type, "347", {{"block5", 0, 2, 0, "u16:347"}}, "TGlobalSettings +0 u16: sensor poll interval, ms"},
    {"sTabSheet2", "sePredvarTime", Change::Type, "200", {{"block5", 40, 1, 0, "u8:200"}}, "TGlobalSettings +40: duration of the preliminary stop, s, entered 1..255, stored unsigned"},
    {"sTabSheet2", "FirstFiltr", Change::Type, "27", {{"block5", 77, 1, 0, "u8:27"}}, "TGlobalSettings +77 u8: primary filter"},
    {"sTabSheet2", "SecondFiltr", Change::Type, "113", {{"block5", 78, 1, 0, "u8:113"}}, "TGlobalSettings +78 u8: secondary filter"},
    // The two boxes show bits 4 and 5 of control switches B, but the apply of the sheet does not store
    // them. Should the team store them after all, these rows become byte 3 mask 0x10 and 0x20.
    {"sTabSheet2", "LSB", Change::Toggle, "", {}, "TGlobalSettings +3 bit 4 is shown only, the apply stores no box"},
    {"sTabSheet2", "HideSSID", Change::Toggle, "", {}, "TGlobalSettings +3 bit 5 is shown only, the apply stores no box"},
    {"sTabSheet2", "cbCOM", Change::Toggle, "", {{"block5", 82, 1, 0x01}}, "TGlobalSettings +82 bit 0: RS-232/RS-485 output port on"},
    {"sTabSheet2", "COMBoundRate", Change::ChooseText, "460800", {{"block5", 82, 1, 0xFE, "bits:64"}}, "TGlobalSettings +82 bits 1..7: one speed bit, item i is bit i + 1 (460800 is bit 7)"},
    {"sTabSheet2", "COMInterval", Change::Type, "3700", {{"block5", 79, 1, 0, "u8:37"}}, "TGlobalSettings +79 u8: send interval in units of 100 ms"},
    {"sTabSheet2", "COMAddr", Change::Type, "203", {{"block5", 81, 1, 0, "u8:203"}}, "TGlobalSettings +81 u8: RS-232/RS-485 port address"},
    // "Номер протокола" may be built as a radio group rather than a list; the row chooses the item by its
    // text either way.
    {"sTabSheet2", "COMProtokol", Change::ChooseText, "ModBus RTU", {{"block5", 80, 1, 0, "u8:2"}}, "TGlobalSettings +80 u8: RS-232/RS-485 port protocol, 2 \"ModBus RTU\""},
    {"sTabSheet2", "cbLIN", Change::Toggle, "", {{"block5", 86, 1, 0x01}}, "TGlobalSettings +86 bit 0: LIN output port on"},
    {"sTabSheet2", "LINBoundRate", Change::ChooseText, "230400", {{"block5", 86, 1, 0xFE, "bits:32"}}, "TGlobalSettings +86 bits 1..7: one speed bit (230400 is bit 6)"},
    {"sTabSheet2", "LINInterval", Change::Type, "4900", {{"block5", 83, 1, 0, "u8:49"}}, "TGlobalSettings +83 u8: LIN send interval in units of 100 ms"},
    {"sTabSheet2", "LINAddr", Change::Type, "77", {{"block5", 85, 1, 0, "u8:77"}}, "TGlobalSettings +85 u8: LIN port address"},
    {"sTabSheet2", "LINProtokol", Change::ChooseText, "ТИРАЛ", {{"block5", 84, 1, 0, "u8:1"}}, "TGlobalSettings +84 u8: LIN port protocol, 1 \"ТИРАЛ\""},
    {"sTabSheet2", "kluch", Change::Type, "Kr7#pq2Z", {}, "the Wi-Fi key has a write of its own; the settings record keeps no key"},
    {"sTabSheet2", "rekluch", Change::Type, "Kr7#pq2Z", {}, "the Wi-Fi key has a write of its own; the settings record keeps no key"},

    // Sheet "Конфигурация портов Ввода-Вывода": TGlobalSettings, input functions at 87 + k and output
    // masks at 103 + k. The simulator's image holds the inputs 4, 3, 1, 2 in In1..In4 and 0 elsewhere, so
    // choosing a function another row holds also sets that row to "Не используется" (one function, one
    // input; the lower row is not favoured when the user changes a row).
    {"tsInputOut", "In1", Change::ChooseIndex, "0", {{"block5", 87, 1, 0, "u8:0"}}, "TGlobalSettings +87 i8: function of discrete input 1, 0 \"Не используется\""},
    {"tsInputOut", "In2", Change::ChooseIndex, "4", {{"block5", 88, 1, 0, "u8:4"}, {"block5", 87, 1, 0, "u8:0"}}, "TGlobalSettings +88: input 2 := 4 \"Блокировка\"; input 1, which held it, := 0"},
    {"tsInputOut", "In3", Change::ChooseIndex, "0", {{"block5", 89, 1, 0, "u8:0"}}, "TGlobalSettings +89 i8: function of discrete input 3"},
    {"tsInputOut", "In4", Change::ChooseIndex, "3", {{"block5", 90, 1, 0, "u8:3"}, {"block5", 88, 1, 0, "u8:0"}}, "TGlobalSettings +90: input 4 := 3 \"Режим экскаватора\"; input 2, which held it, := 0"},
    // In9..In16 are shown only while the external БВС unit is in use (TGlobalSettings +3 bit 2): these
    // rows need an image with that bit set.
    {"tsInputOut", "In9", Change::ChooseIndex, "1", {{"block5", 95, 1, 0, "u8:1"}, {"block5", 89, 1, 0, "u8:0"}}, "TGlobalSettings +95: input 9 (Вход БВС IN1) := 1; input 3, which held it, := 0"},
    {"tsInputOut", "In10", Change::ChooseIndex, "2", {{"block5", 96, 1, 0, "u8:2"}, {"block5", 90, 1, 0, "u8:0"}}, "TGlobalSettings +96: input 10 := 2; input 4, which held it, := 0"},
    {"tsInputOut", "In11", Change::ChooseIndex, "3", {{"block5", 97, 1, 0, "u8:3"}, {"block5", 88, 1, 0, "u8:0"}}, "TGlobalSettings +97: input 11 := 3; input 2, which held it, := 0"},
    {"tsInputOut", "In12", Change::ChooseIndex, "4", {{"block5", 98, 1, 0, "u8:4"}, {"block5", 87, 1, 0, "u8:0"}}, "TGlobalSettings +98: input 12 := 4; input 1, which held it, := 0"},
    {"tsInputOut", "In13", Change::ChooseIndex, "1", {{"block5", 99, 1, 0, "u8:1"}, {"block5", 89, 1, 0, "u8:0"}}, "TGlobalSettings +99: input 13 := 1; input 3, which held it, := 0"},
    {"tsInputOut", "In14", Change::ChooseIndex, "2", {{"block5", 100, 1, 0, "u8:2"}, {"block5", 90, 1, 0, "u8:0"}}, "TGlobalSettings +100: input 14 := 2; input 4, which held it, := 0"},
    {"tsInputOut", "In15", Change::ChooseIndex, "3", {{"block5", 101, 1, 0, "u8:3"}, {"block5", 88, 1, 0, "u8:0"}}, "TGlobalSettings +101: input 15 := 3; input 2, which held it, := 0"},
    {"tsInputOut", "In16", Change::ChooseIndex, "4", {{"block5", 102, 1, 0, "u8:4"}, {"block5", 87, 1, 0, "u8:0"}}, "TGlobalSettings +102: input 16 := 4; input 1, which held it, := 0"},
    {"tsInputOut", "out1", Change::ChooseText, "Out 6", {{"block5", 103, 1, 0, "u8:32"}}, "TGlobalSettings +103: output of \"Запрет подъёма\" as a mask, Out 6 is bit 5"},
    {"tsInputOut", "out2", Change::ChooseText, "Out 8", {{"block5", 104, 1, 0, "u8:128"}}, "TGlobalSettings +104: output of \"Реле 2\", Out 8 is bit 7"},
    {"tsInputOut", "out3", Change::ChooseText, "Out 5", {{"block5", 105, 1, 0, "u8:16"}}, "TGlobalSettings +105: output of \"Реле 3\", Out 5 is bit 4"},
    {"tsInputOut", "out4", Change::ChooseText, "Out 7", {{"block5", 106, 1, 0, "u8:64"}}, "TGlobalSettings +106: output of \"Реле 4\", Out 7 is bit 6"},

    // Identification page: TIdentBlock, block 6 its bytes 0..255, block 7 its bytes 256..511. Texts are
    // trimmed, Windows-1251, cut to the field's width and zero padded.
    {"tsIndent", "eRegType", Change::Type, "РП-4.750М исп. 02", {{"block6", 0, 32, 0, "text:РП-4.750М исп. 02"}}, "TIdentBlock +0 text 32: recorder type"},
    {"tsIndent", "eRegNum", Change::Type, "ЗРТ-2026-0000417", {{"block6", 32, 16, 0, "text:ЗРТ-2026-0000417"}}, "TIdentBlock +32 text 16: recorder serial number, 16 characters fill it with no zero"},
    {"tsIndent", "eRegYear", Change::Type, "2047", {{"block6", 48, 2, 0, "i16:2047"}}, "TIdentBlock +48 i16: recorder's year of manufacture, 2000..2050"},
    {"tsIndent", "eRegProd", Change::Type, "АО «Электроприбор», г. Чебоксары", {{"block6", 50, 50, 0, "text:АО «Электроприбор», г. Чебоксары"}}, "TIdentBlock +50 text 50: recorder maker"},
    {"tsIndent", "eRegSetupName", Change::Type, "Монтажный участок №5, г. Рыбинск", {{"block6", 104, 50, 0, "text:Монтажный участок №5, г. Рыбинск"}}, "TIdentBlock +104 text 50: who installed the recorder"},
    {"tsIndent", "eMarka", Change::Type, "Кран гусеничный РДК-250-3", {{"block6", 154, 32, 0, "text:Кран гусеничный РДК-250-3"}}, "TIdentBlock +154 text 32: crane type"},
    {"tsIndent", "eNumber", Change::Type, "КС-00731", {{"block6", 186, 16, 0, "text:КС-00731"}}, "TIdentBlock +186 text 16: crane serial number"},
    {"tsIndent", "eYear", Change::Type, "1987", {{"block6", 202, 2, 0, "i16:1987"}}, "TIdentBlock +202 i16: crane's year of manufacture, 1900..2050"},
    // 57 characters in an edit of 64: the record keeps the first 50 bytes.
    {"tsIndent", "eProd", Change::Type, "ОАО Челябинский завод подъёмно-транспортного оборудования", {{"block6", 204, 50, 0, "text:ОАО Челябинский завод подъёмно-транспортного обору"}}, "TIdentBlock +204 text 50: crane maker, cut to the field's width"},
    // The owner (image 254..303) begins in block 6 and ends in block 7.
    {"tsIndent", "eOwner", Change::Type, "МУП Горводоканал города Переславля-Залесского", {{"block6", 254, 2, 0, "text:МУ"}, {"block7", 0, 48, 0, "text:П Горводоканал города Переславля-Залесского"}}, "TIdentBlock +254 text 50: crane owner"},
    {"tsIndent", "eGroup", Change::Type, "А6", {{"block7", 48, 2, 0, "text:А6"}}, "TIdentBlock +304 text 2: classification group of the crane"},
    {"tsIndent", "eEnter", Change::Type, "сентябрь 2011 года", {{"block7", 51, 20, 0, "text:сентябрь 2011 года"}}, "TIdentBlock +307 text 20: date the crane was put into service, free text"},
    {"tsIndent", "eSrok", Change::Type, "16", {{"block7", 212, 4, 0, "f32:16"}}, "TIdentBlock +468 f32: normative service life of the crane in years"},
    // Taken only when the connection's adjuster name contains one of the names of OtkInspectors: the
    // driver has to connect as such an inspector, otherwise the pick is refused and nothing changes.
    {"tsIndent", "eOTK_Setup", Change::Date, "14.03.2012", {{"block7", 71, 4, 0, "i32:40982"}}, "TIdentBlock +327 i32: date of the factory inspection (OTK), days since 30.12.1899"},
    // The installation date and the adjuster's group are offered only while the device holds
    // installation day 0 (the simulator's image holds a date): these five rows need such an image. The
    // installation date must not be earlier than the factory inspection and needs all four adjuster
    // fields filled.
    {"tsIndent", "eRegSetup", Change::Date, "21.06.2025", {{"block6", 100, 4, 0, "i32:45829"}}, "TIdentBlock +100 i32: installation date of the recorder, days since 30.12.1899"},
    {"tsIndent", "eFIO_Naladchika", Change::Type, "Шестаков Аркадий Олегович", {{"block7", 75, 32, 0, "text:Шестаков Аркадий Олегович"}}, "TIdentBlock +331 text 32: adjuster's full name"},
    {"tsIndent", "eMestoRaboty", Change::Type, "ИП Шестаков А. О., г. Кострома", {{"block7", 107, 32, 0, "text:ИП Шестаков А. О., г. Кострома"}}, "TIdentBlock +363 text 32: adjuster's place of work"},
    {"tsIndent", "eNomer_Ydostovereniya", Change::Type, "№ 1187 от 03.04.2020, г. Ярославль, РТН", {{"block7", 139, 45, 0, "text:№ 1187 от 03.04.2020, г. Ярославль, РТН"}}, "TIdentBlock +395 text 45: adjuster's certificate"},
    // 32 characters in an edit of 32: the record keeps 28 bytes, the service life at 468 is untouched.
    {"tsIndent", "eSrokDeistviya", Change::Type, "до 31.12.2031 г., продлено до 35", {{"block7", 184, 28, 0, "text:до 31.12.2031 г., продлено д"}}, "TIdentBlock +440 text 28: validity of the certificate, cut to the field's width"},

    // Normalisation list, mode 1: TNormalisationBlock zero at 2 s, nominal at 8 + 2 s (s = sensor - 1).
    {"tsNormir:1", "Q0", Change::Type, "1234", {{"block0", 0, 2, 0, "i16:1234"}}, "TNormalisationBlock +0 i16: zero of sensor 1 in mode 1"},
    {"tsNormir:1", "Q100", Change::Type, "5127", {{"block0", 8, 2, 0, "i16:5127"}}, "TNormalisationBlock +8 i16: nominal of sensor 1 in mode 1"},
    {"tsNormir:2", "Q0", Change::Type, "-150", {{"block0", 2, 2, 0, "i16:-150"}}, "TNormalisationBlock +2 i16: zero of sensor 2 in mode 1, signed"},
    {"tsNormir:2", "Q100", Change::Type, "30500", {{"block0", 10, 2, 0, "i16:30500"}}, "TNormalisationBlock +10 i16: nominal of sensor 2 in mode 1"},
    {"tsNormir:3", "Q0", Change::Type, "977", {{"block0", 4, 2, 0, "i16:977"}}, "TNormalisationBlock +4 i16: zero of sensor 3 in mode 1"},
    {"tsNormir:3", "Q100", Change::Type, "4488", {{"block0", 12, 2, 0, "i16:4488"}}, "TNormalisationBlock +12 i16: nominal of sensor 3 in mode 1"},
    {"tsNormir:4", "Q0", Change::Type, "61", {{"block0", 6, 2, 0, "i16:61"}}, "TNormalisationBlock +6 i16: zero of sensor 4 in mode 1"},
    {"tsNormir:4", "Q100", Change::Type, "6203", {{"block0", 14, 2, 0, "i16:6203"}}, "TNormalisationBlock +14 i16: nominal of sensor 4 in mode 1"},

    // Limiter text: the memo's lines joined by CR LF, Windows-1251, zero padded to 1,024 bytes over blocks
    // 36..39. This text is 290 bytes, so it reaches into block 37.
    {"tsINFO", "mINFO", Change::Type,
     "Ограничитель нагрузки крана ZRT-4.750, заводской № 0417, установлен на кране КС-55713-1В, зав. № 7731.\n"
     "Датчики: усилия на штоке (2 шт.), угла наклона стрелы, длины стрелы; выходные реле 1-4 на блоке ПМ.\n"
     "Обслуживающая организация: ООО «Кранприбор-Сервис», г. Вологда, тел. 8(8172)55-41-07.",
     {{"block36", 0, 256, 0,
       "text:Ограничитель нагрузки крана ZRT-4.750, заводской № 0417, установлен на кране КС-55713-1В, зав. № 7731.\r\n"
       "Датчики: усилия на штоке (2 шт.), угла наклона стрелы, длины стрелы; выходные реле 1-4 на блоке ПМ.\r\n"
       "Обслуживающая организация: ООО «Кранприбор-Сервис»,"},
      {"block37", 0, 256, 0, "text: г. Вологда, тел. 8(8172)55-41-07."},
      {"block38", 0, 256, 0, "text:"},
      {"block39", 0, 256, 0, "text:"}},
     "limiter information text, blocks 36..39: lines joined by CR LF, cut to 1,024 bytes, zero padded"},

    // Service window, mode 1, sensor 1. The new nominal is zero + (nominal − zero) × eNeed / eFakt;
    // zero and nominal are the image's, so the row only requires it to change.
    {"FormNormir", "eFakt", Change::Type, "17,5", {{"block0", 8, 2}}, "TNormalisationBlock +16m+8+2s i16: nominal recalculated from the real load \"Реально нагружено, т\""},
    // Every tick shows the mode's capacity in eNeed before it serves the recalculation, so a typed
    // eNeed is replaced before it is used and the write is that of the base.
    {"FormNormir", "eNeed", Change::Type, "30,0", {}, "eNeed shows the capacity of TModeRecord +2; each tick refills it before the recalculation"},
    {"FormNormir", "sCheckBox1", Change::Toggle, "", {{"serviceOutputs", 0, 1, 0x01}}, "output byte of the service command: box k sets bit k - 1"},
    {"FormNormir", "sCheckBox2", Change::Toggle, "", {{"serviceOutputs", 0, 1, 0x02}}, "output byte of the service command: box k sets bit k - 1"},
    {"FormNormir", "sCheckBox3", Change::Toggle, "", {{"serviceOutputs", 0, 1, 0x04}}, "output byte of the service command: box k sets bit k - 1"},
    {"FormNormir", "sCheckBox4", Change::Toggle, "", {{"serviceOutputs", 0, 1, 0x08}}, "output byte of the service command: box k sets bit k - 1"},
    {"FormNormir", "sCheckBox5", Change::Toggle, "", {{"serviceOutputs", 0, 1, 0x10}}, "output byte of the service command: box k sets bit k - 1"},
    {"FormNormir", "sCheckBox6", Change::Toggle, "", {{"serviceOutputs", 0, 1, 0x20}}, "output byte of the service command: box k sets bit k - 1"},
    {"FormNormir", "sCheckBox7", Change::Toggle, "", {{"serviceOutputs", 0, 1, 0x40}}, "output byte of the service command: box k sets bit k - 1"},
    {"FormNormir", "sCheckBox8", Change::Toggle, "", {{"serviceOutputs", 0, 1, 0x80}}, "output byte of the service command: box k sets bit k - 1"},
};

// Grid cells of the mode page, input "<row>;<column>;<text>".
inline const std::vector<ControlMapRow> kZrtGridCellRows = {
    {"tsRegim", "sgVylet", Change::Type, "1;2;31,25", {{"block1", 105, 4, 0, "f32:31.25"}}, "TModeRecord +105+8r f32: permitted load in zone r, t (row r + 1, column 2)"},
    {"tsRegim", "sgVylet", Change::Type, "3;1;7,35", {{"block1", 117, 4, 0, "f32:7.35"}}, "TModeRecord +101+8r f32: reach of load zone r, m (row r + 1, column 1)"},
    {"tsRegim", "sgVylet", Change::Type, "16;1;24,5", {{"block1", 221, 4, 0, "f32:24.5"}}, "TModeRecord +101+8r f32: reach of the last load zone (r = 15)"},
    {"tsRegim", "sgVylet", Change::Type, "16;2;1,125", {{"block1", 225, 4, 0, "f32:1.125"}}, "TModeRecord +105+8r f32: permitted load in the last zone (r = 15)"},
    // The apply computes the corrections from the axis offsets into the grid before it stores the grid,
    // so a typed correction never reaches the record.
    {"tsRegim", "sgDeltaL", Change::Type, "3;1;0,0123", {}, "TModeRecord +35+4k dL: recomputed from the boom axis offsets by every apply"},
};

// Step buttons of the reach window, each pressed once; mode 1, so the pair lies at 16m + 12 (arm, sensor
// 3) and 16m + 14 (main boom, sensor 4) with m = 0. Each step moves its value by one, wrapping within
// 16 bits.
inline const std::vector<ControlMapRow> kZrtButtonRows = {
    {"Form2", "sBitBtn1", Change::Type, "", {{"block0", 14, 2}}, "main boom \"+\": nominal of sensor 4 (TNormalisationBlock +16m+14) less one"},
    {"Form2", "sBitBtn4", Change::Type, "", {{"block0", 14, 2}}, "main boom \"-\": nominal of sensor 4 (TNormalisationBlock +16m+14) plus one"},
    {"Form2", "sBitBtn6", Change::Type, "", {{"block0", 12, 2}}, "arm \"+\": nominal of sensor 3 (TNormalisationBlock +16m+12) plus one"},
    {"Form2", "sBitBtn5", Change::Type, "", {{"block0", 12, 2}}, "arm \"-\": nominal of sensor 3 (TNormalisationBlock +16m+12) less one"},
};

// clang-format on

} // namespace zrttest
