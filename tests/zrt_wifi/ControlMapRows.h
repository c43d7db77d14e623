#pragma once
// Control-map rows of ZRT_WIFI's writing pages and windows: for each control an engineer can change,
// the bytes and bits of the device records that changing it alone must change, written from the records'
// layouts and what each control is meant to do, independently of the pages' code. Data only; the
// driver runs them.
//
// The pages (row.page) and records (field.record) are those of tests/zrt_wifi/WritePagesFixture.h, which
// says how each page is read, applied and written; offsets are inside the record, little-endian as the
// device holds it. The driver's device holds a varied image, not known here: inputs are chosen unlike
// any default and unlike the simulator's sample image, and flags are toggled.
//
// Rows whose change testsupport::ApplyControlChange cannot make stand apart: kZrtGridCellRows types
// one grid cell, input "<row>;<column>;<text>" with rows and columns counted as the grid counts them
// (the heading row and the number column are 0).
//
// Not in the rows, because an engineer cannot change them: the hidden controls of the mode page
// (eCoefMode, eTenzo, NaprTenzo, Perekos, chbFuncPrevStop, chbFuncAutoCor, chbFuncAllWork, sComboBox1),
// its disabled lists chbEquipment and cbRelayCnt and its read-only eKGMa, eKGMb, eKGMc (the
// load-characteristic editor fills them); the hidden box chbBVS and the rows In5..In8, out5..out15; the
// read-only edits of the service and reach windows; the clock page, whose pickers are read-only.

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
    {"tsRegim", "eSumGruz", Change::Type, "31,5", {{"TModeRecord1", 2, 4, 0, "f32:31.5"}}, "TModeRecord +2 f32: rated capacity of the crane in this mode (\"Кран\")"},
    {"tsRegim", "PrevStop", Change::Type, "87", {{"TModeRecord1", 10, 1, 0, "i8:87"}}, "TModeRecord +10 i8: threshold preliminary stop, low byte of the spin value"},
    {"tsRegim", "Stop", Change::Type, "104", {{"TModeRecord1", 11, 1, 0, "i8:104"}}, "TModeRecord +11 i8: threshold stop on Qср"},
    {"tsRegim", "StopMax", Change::Type, "118", {{"TModeRecord1", 12, 1, 0, "i8:118"}}, "TModeRecord +12 i8: threshold stop on Qmax"},
    {"tsRegim", "UpEnable", Change::Type, "76", {{"TModeRecord1", 13, 1, 0, "i8:76"}}, "TModeRecord +13 i8: threshold hoisting allowed"},
    {"tsRegim", "LowSpeed", Change::Type, "83", {{"TModeRecord1", 14, 1, 0, "i8:83"}}, "TModeRecord +14 i8: threshold reduced speed"},
    {"tsRegim", "StopUnload", Change::Type, "-7", {{"TModeRecord1", 16, 1, 0, "i8:-7"}}, "TModeRecord +16 i8: stop on slack rope, may be negative (-7 travels as 0xF9)"},
    {"tsRegim", "CycleStart", Change::Type, "12", {{"TModeRecord1", 17, 1, 0, "i8:12"}}, "TModeRecord +17 i8: start of a registered work cycle"},
    {"tsRegim", "CycleEnd", Change::Type, "9", {{"TModeRecord1", 18, 1, 0, "i8:9"}}, "TModeRecord +18 i8: end of a registered work cycle"},
    {"tsRegim", "NullDown", Change::Type, "-11", {{"TModeRecord1", 19, 1, 0, "i8:-11"}}, "TModeRecord +19 i8: zero drift downwards, may be negative"},
    {"tsRegim", "NullUp", Change::Type, "13", {{"TModeRecord1", 20, 1, 0, "i8:13"}}, "TModeRecord +20 i8: zero drift upwards"},
    {"tsRegim", "Sound", Change::Toggle, "", {{"TModeRecord1", 21, 1, 0x10}}, "TModeRecord flags A (+21) bit 4: sound signal on slack rope"},
    {"tsRegim", "eDlinaStr", Change::Type, "13,75", {{"TModeRecord1", 59, 4, 0, "f32:13.75"}}, "TModeRecord +59 f32: boom length, m"},
    {"tsRegim", "eDlinaRukoyati", Change::Type, "4,35", {{"TModeRecord1", 63, 4, 0, "f32:4.35"}}, "TModeRecord +63 f32: arm length, m"},
    // The apply recomputes the six roll corrections dL = x cos φ + h sin φ − x from the two axis offsets
    // and stores them: dL at 0° stays 0, the five others move. Their values depend on the other offset
    // as the device holds it, so they are only required to change.
    {"tsRegim", "eAxisOffset", Change::Type, "1,85", {{"TModeRecord1", 67, 4, 0, "f32:1.85"}, {"TModeRecord1", 39, 4}, {"TModeRecord1", 43, 4}, {"TModeRecord1", 47, 4}, {"TModeRecord1", 51, 4}, {"TModeRecord1", 55, 4}}, "TModeRecord +67 f32: horizontal offset of the boom axis x; +35+4k dL for a roll of 3k degrees"},
    {"tsRegim", "eAxisHight", Change::Type, "0,65", {{"TModeRecord1", 71, 4, 0, "f32:0.65"}, {"TModeRecord1", 39, 4}, {"TModeRecord1", 43, 4}, {"TModeRecord1", 47, 4}, {"TModeRecord1", 51, 4}, {"TModeRecord1", 55, 4}}, "TModeRecord +71 f32: vertical offset of the boom axis h; +35+4k dL for a roll of 3k degrees"},
    {"tsRegim", "eAxisKruk", Change::Type, "0,45", {{"TModeRecord1", 75, 4, 0, "f32:0.45"}}, "TModeRecord +75 f32: hook offset, m"},
    {"tsRegim", "ePopravkaDY1", Change::Type, "1,7", {{"TModeRecord1", 79, 4, 0, "f32:1.7"}}, "TModeRecord +79 f32: correction for sensor ДУ1"},
    {"tsRegim", "ePopravkaDY2", Change::Type, "0,6", {{"TModeRecord1", 83, 4, 0, "f32:0.6"}}, "TModeRecord +83 f32: correction for sensor ДУ2"},
    {"tsRegim", "ePopravkaKren", Change::Type, "2,3", {{"TModeRecord1", 87, 4, 0, "f32:2.3"}}, "TModeRecord +87 f32: roll correction"},
    {"tsRegim", "eLmin", Change::Type, "2,75", {{"TModeRecord1", 91, 4, 0, "f32:2.75"}}, "TModeRecord +91 f32: minimum reach Lmin, m"},
    {"tsRegim", "eLmax", Change::Type, "17,25", {{"TModeRecord1", 95, 4, 0, "f32:17.25"}}, "TModeRecord +95 f32: maximum reach Lmax, m"},

    // Sheet "Настройки": TGlobalSettings.
    {"sTabSheet2", "Interval_Oprosa", Change::Type, "347", {{"TGlobalSettings", 0, 2, 0, "u16:347"}}, "TGlobalSettings +0 u16: sensor poll interval, ms"},
    {"sTabSheet2", "sePredvarTime", Change::Type, "200", {{"TGlobalSettings", 40, 1, 0, "u8:200"}}, "TGlobalSettings +40: duration of the preliminary stop, s, entered 1..255, stored unsigned"},
    {"sTabSheet2", "FirstFiltr", Change::Type, "27", {{"TGlobalSettings", 77, 1, 0, "u8:27"}}, "TGlobalSettings +77 u8: primary filter"},
    {"sTabSheet2", "SecondFiltr", Change::Type, "113", {{"TGlobalSettings", 78, 1, 0, "u8:113"}}, "TGlobalSettings +78 u8: secondary filter"},
    // The two boxes show bits 4 and 5 of control switches B, but the apply of the sheet does not store
    // them. Should the team store them after all, these rows become byte 3 mask 0x10 and 0x20.
    {"sTabSheet2", "LSB", Change::Toggle, "", {}, "TGlobalSettings +3 bit 4 is shown only, the apply stores no box"},
    {"sTabSheet2", "HideSSID", Change::Toggle, "", {}, "TGlobalSettings +3 bit 5 is shown only, the apply stores no box"},
    {"sTabSheet2", "cbCOM", Change::Toggle, "", {{"TGlobalSettings", 82, 1, 0x01}}, "TGlobalSettings +82 bit 0: RS-232/RS-485 output port on"},
    {"sTabSheet2", "COMBoundRate", Change::ChooseText, "38400", {{"TGlobalSettings", 82, 1, 0xFE, "bits:8"}}, "TGlobalSettings +82 bits 1..7: one speed bit, item i is bit i + 1 (38400 is bit 4)"},
    {"sTabSheet2", "COMInterval", Change::Type, "3700", {{"TGlobalSettings", 79, 1, 0, "u8:37"}}, "TGlobalSettings +79 u8: send interval in units of 100 ms"},
    {"sTabSheet2", "COMAddr", Change::Type, "203", {{"TGlobalSettings", 81, 1, 0, "u8:203"}}, "TGlobalSettings +81 u8: RS-232/RS-485 port address"},
    // "Номер протокола" may be built as a radio group rather than a list; the row chooses the item by its
    // text either way.
    {"sTabSheet2", "COMProtokol", Change::ChooseText, "ModBus RTU", {{"TGlobalSettings", 80, 1, 0, "u8:2"}}, "TGlobalSettings +80 u8: RS-232/RS-485 port protocol, 2 \"ModBus RTU\""},
    {"sTabSheet2", "cbLIN", Change::Toggle, "", {{"TGlobalSettings", 86, 1, 0x01}}, "TGlobalSettings +86 bit 0: LIN output port on"},
    {"sTabSheet2", "LINBoundRate", Change::ChooseText, "4800", {{"TGlobalSettings", 86, 1, 0xFE, "bits:1"}}, "TGlobalSettings +86 bits 1..7: one speed bit (4800 is bit 1)"},
    {"sTabSheet2", "LINInterval", Change::Type, "4900", {{"TGlobalSettings", 83, 1, 0, "u8:49"}}, "TGlobalSettings +83 u8: LIN send interval in units of 100 ms"},
    {"sTabSheet2", "LINAddr", Change::Type, "77", {{"TGlobalSettings", 85, 1, 0, "u8:77"}}, "TGlobalSettings +85 u8: LIN port address"},
    {"sTabSheet2", "LINProtokol", Change::ChooseText, "ТИРАЛ", {{"TGlobalSettings", 84, 1, 0, "u8:1"}}, "TGlobalSettings +84 u8: LIN port protocol, 1 \"ТИРАЛ\""},
    // The key edits sit on this sheet, but the key has a write of its own.
    {"sTabSheet2", "kluch", Change::Type, "Kr7#pq2Z", {}, "the settings record keeps no Wi-Fi key"},
    {"sTabSheet2", "rekluch", Change::Type, "Kr7#pq2Z", {}, "the settings record keeps no Wi-Fi key"},

    // Wi-Fi key: the key trimmed of blanks, Windows-1251, 8 bytes zero padded; a blank inside stays.
    {"keyGroup", "kluch", Change::Type, "Kr7#pq2Z", {{"WiFiKey", 0, 8, 0, "text:Kr7#pq2Z"}}, "new key \"Новый ключ\", 8 characters"},
    {"keyGroup", "kluch", Change::Type, " q7 Lm9 ", {{"WiFiKey", 0, 8, 0, "text:q7 Lm9"}}, "blanks at the ends dropped, the missing bytes sent as zeros"},

    // Sheet "Конфигурация портов Ввода-Вывода": TGlobalSettings, input functions at 87 + k and output
    // masks at 103 + k. Choosing a function another input holds sets that other input to "Не используется";
    // as the rows cannot know what the varied device holds, each input row chooses "Не используется",
    // which moves no other row.
    {"tsInputOut", "In1", Change::ChooseIndex, "0", {{"TGlobalSettings", 87, 1, 0, "u8:0"}}, "TGlobalSettings +87 i8: function of discrete input 1 (Вход ПМ IN1), 0 \"Не используется\""},
    {"tsInputOut", "In2", Change::ChooseIndex, "0", {{"TGlobalSettings", 88, 1, 0, "u8:0"}}, "TGlobalSettings +88 i8: function of discrete input 2"},
    {"tsInputOut", "In3", Change::ChooseIndex, "0", {{"TGlobalSettings", 89, 1, 0, "u8:0"}}, "TGlobalSettings +89 i8: function of discrete input 3"},
    {"tsInputOut", "In4", Change::ChooseIndex, "0", {{"TGlobalSettings", 90, 1, 0, "u8:0"}}, "TGlobalSettings +90 i8: function of discrete input 4"},
    // In9..In16 (Вход БВС IN1..IN8) are shown only while the external БВС unit is in use
    // (TGlobalSettings +3 bit 2): these rows need a device with that bit set.
    {"tsInputOut", "In9", Change::ChooseIndex, "0", {{"TGlobalSettings", 95, 1, 0, "u8:0"}}, "TGlobalSettings +95 i8: function of discrete input 9"},
    {"tsInputOut", "In10", Change::ChooseIndex, "0", {{"TGlobalSettings", 96, 1, 0, "u8:0"}}, "TGlobalSettings +96 i8: function of discrete input 10"},
    {"tsInputOut", "In11", Change::ChooseIndex, "0", {{"TGlobalSettings", 97, 1, 0, "u8:0"}}, "TGlobalSettings +97 i8: function of discrete input 11"},
    {"tsInputOut", "In12", Change::ChooseIndex, "0", {{"TGlobalSettings", 98, 1, 0, "u8:0"}}, "TGlobalSettings +98 i8: function of discrete input 12"},
    {"tsInputOut", "In13", Change::ChooseIndex, "0", {{"TGlobalSettings", 99, 1, 0, "u8:0"}}, "TGlobalSettings +99 i8: function of discrete input 13"},
    {"tsInputOut", "In14", Change::ChooseIndex, "0", {{"TGlobalSettings", 100, 1, 0, "u8:0"}}, "TGlobalSettings +100 i8: function of discrete input 14"},
    {"tsInputOut", "In15", Change::ChooseIndex, "0", {{"TGlobalSettings", 101, 1, 0, "u8:0"}}, "TGlobalSettings +101 i8: function of discrete input 15"},
    {"tsInputOut", "In16", Change::ChooseIndex, "0", {{"TGlobalSettings", 102, 1, 0, "u8:0"}}, "TGlobalSettings +102 i8: function of discrete input 16"},
    // An output row that takes the output one of the hidden rows out8..out11 holds takes it from that row
    // as well; the varied device is expected to hold none of these four outputs there.
    {"tsInputOut", "out1", Change::ChooseText, "Out 6", {{"TGlobalSettings", 103, 1, 0, "u8:32"}}, "TGlobalSettings +103: output of \"Запрет подъёма\" as a mask, Out 6 is bit 5"},
    {"tsInputOut", "out2", Change::ChooseText, "Out 8", {{"TGlobalSettings", 104, 1, 0, "u8:128"}}, "TGlobalSettings +104: output of \"Реле 2\", Out 8 is bit 7"},
    {"tsInputOut", "out3", Change::ChooseText, "Out 5", {{"TGlobalSettings", 105, 1, 0, "u8:16"}}, "TGlobalSettings +105: output of \"Реле 3\", Out 5 is bit 4"},
    {"tsInputOut", "out4", Change::ChooseText, "Out 7", {{"TGlobalSettings", 106, 1, 0, "u8:64"}}, "TGlobalSettings +106: output of \"Реле 4\", Out 7 is bit 6"},

    // Identification page: TIdentBlock. Texts are trimmed, Windows-1251, cut to the field's width and
    // zero padded.
    {"tsIndent", "eRegType", Change::Type, "РП-4.750М исп. 02", {{"TIdentBlock", 0, 32, 0, "text:РП-4.750М исп. 02"}}, "TIdentBlock +0 text 32: recorder type"},
    {"tsIndent", "eRegNum", Change::Type, "ЗРТ-2026-0000417", {{"TIdentBlock", 32, 16, 0, "text:ЗРТ-2026-0000417"}}, "TIdentBlock +32 text 16: recorder serial number, 16 characters fill it with no zero"},
    {"tsIndent", "eRegYear", Change::Type, "2047", {{"TIdentBlock", 48, 2, 0, "i16:2047"}}, "TIdentBlock +48 i16: recorder's year of manufacture, 2000..2050"},
    {"tsIndent", "eRegProd", Change::Type, "АО «Электроприбор», г. Чебоксары", {{"TIdentBlock", 50, 50, 0, "text:АО «Электроприбор», г. Чебоксары"}}, "TIdentBlock +50 text 50: recorder maker"},
    {"tsIndent", "eRegSetupName", Change::Type, "Монтажный участок №5, г. Рыбинск", {{"TIdentBlock", 104, 50, 0, "text:Монтажный участок №5, г. Рыбинск"}}, "TIdentBlock +104 text 50: who installed the recorder"},
    {"tsIndent", "eMarka", Change::Type, "Кран гусеничный РДК-250-3", {{"TIdentBlock", 154, 32, 0, "text:Кран гусеничный РДК-250-3"}}, "TIdentBlock +154 text 32: crane type"},
    {"tsIndent", "eNumber", Change::Type, "КС-00731", {{"TIdentBlock", 186, 16, 0, "text:КС-00731"}}, "TIdentBlock +186 text 16: crane serial number"},
    {"tsIndent", "eYear", Change::Type, "1987", {{"TIdentBlock", 202, 2, 0, "i16:1987"}}, "TIdentBlock +202 i16: crane's year of manufacture, 1900..2050"},
    // 57 characters in an edit of 64: the record keeps the first 50 bytes.
    {"tsIndent", "eProd", Change::Type, "ОАО Челябинский завод подъёмно-транспортного оборудования", {{"TIdentBlock", 204, 50, 0, "text:ОАО Челябинский завод подъёмно-транспортного обору"}}, "TIdentBlock +204 text 50: crane maker, cut to the field's width"},
    {"tsIndent", "eOwner", Change::Type, "МУП Горводоканал города Переславля-Залесского", {{"TIdentBlock", 254, 50, 0, "text:МУП Горводоканал города Переславля-Залесского"}}, "TIdentBlock +254 text 50: crane owner"},
    {"tsIndent", "eGroup", Change::Type, "А6", {{"TIdentBlock", 304, 2, 0, "text:А6"}}, "TIdentBlock +304 text 2: classification group of the crane"},
    {"tsIndent", "eEnter", Change::Type, "сентябрь 2011 года", {{"TIdentBlock", 307, 20, 0, "text:сентябрь 2011 года"}}, "TIdentBlock +307 text 20: date the crane was put into service, free text"},
    {"tsIndent", "eSrok", Change::Type, "16", {{"TIdentBlock", 468, 4, 0, "f32:16"}}, "TIdentBlock +468 f32: normative service life of the crane in years"},
    // Taken only when the connection's adjuster name contains one of the names of OtkInspectors: the
    // driver has to connect as such an inspector, otherwise the pick is refused and nothing changes.
    {"tsIndent", "eOTK_Setup", Change::Date, "14.03.2012", {{"TIdentBlock", 327, 4, 0, "i32:40982"}}, "TIdentBlock +327 i32: date of the factory inspection (OTK), days since 30.12.1899"},
    // The installation date and the adjuster's group are offered only while the device holds
    // installation day 0. The installation date must not be earlier than the factory inspection and
    // needs all four adjuster fields filled.
    {"tsIndent", "eRegSetup", Change::Date, "21.06.2025", {{"TIdentBlock", 100, 4, 0, "i32:45829"}}, "TIdentBlock +100 i32: installation date of the recorder, days since 30.12.1899"},
    {"tsIndent", "eFIO_Naladchika", Change::Type, "Шестаков Аркадий Олегович", {{"TIdentBlock", 331, 32, 0, "text:Шестаков Аркадий Олегович"}}, "TIdentBlock +331 text 32: adjuster's full name"},
    {"tsIndent", "eMestoRaboty", Change::Type, "ИП Шестаков А. О., г. Кострома", {{"TIdentBlock", 363, 32, 0, "text:ИП Шестаков А. О., г. Кострома"}}, "TIdentBlock +363 text 32: adjuster's place of work"},
    {"tsIndent", "eNomer_Ydostovereniya", Change::Type, "№ 1187 от 03.04.2020, г. Ярославль, РТН", {{"TIdentBlock", 395, 45, 0, "text:№ 1187 от 03.04.2020, г. Ярославль, РТН"}}, "TIdentBlock +395 text 45: adjuster's certificate"},
    // 32 characters in an edit of 32: the record keeps 28 bytes, the service life at 468 is untouched.
    {"tsIndent", "eSrokDeistviya", Change::Type, "до 31.12.2031 г., продлено до 35", {{"TIdentBlock", 440, 28, 0, "text:до 31.12.2031 г., продлено д"}}, "TIdentBlock +440 text 28: validity of the certificate, cut to the field's width"},

    // Normalisation list, mode 1: TNormalisationBlock zero at 2 s, nominal at 8 + 2 s (s = sensor - 1).
    {"tsNormir/1", "Q0", Change::Type, "1234", {{"TNormalisationBlock", 0, 2, 0, "i16:1234"}}, "TNormalisationBlock +0 i16: zero of sensor 1 in mode 1"},
    {"tsNormir/1", "Q100", Change::Type, "5127", {{"TNormalisationBlock", 8, 2, 0, "i16:5127"}}, "TNormalisationBlock +8 i16: nominal of sensor 1 in mode 1"},
    {"tsNormir/2", "Q0", Change::Type, "-150", {{"TNormalisationBlock", 2, 2, 0, "i16:-150"}}, "TNormalisationBlock +2 i16: zero of sensor 2 in mode 1, signed"},
    {"tsNormir/2", "Q100", Change::Type, "30500", {{"TNormalisationBlock", 10, 2, 0, "i16:30500"}}, "TNormalisationBlock +10 i16: nominal of sensor 2 in mode 1"},
    {"tsNormir/3", "Q0", Change::Type, "977", {{"TNormalisationBlock", 4, 2, 0, "i16:977"}}, "TNormalisationBlock +4 i16: zero of sensor 3 in mode 1"},
    {"tsNormir/3", "Q100", Change::Type, "4488", {{"TNormalisationBlock", 12, 2, 0, "i16:4488"}}, "TNormalisationBlock +12 i16: nominal of sensor 3 in mode 1"},
    {"tsNormir/4", "Q0", Change::Type, "61", {{"TNormalisationBlock", 6, 2, 0, "i16:61"}}, "TNormalisationBlock +6 i16: zero of sensor 4 in mode 1"},
    {"tsNormir/4", "Q100", Change::Type, "6203", {{"TNormalisationBlock", 14, 2, 0, "i16:6203"}}, "TNormalisationBlock +14 i16: nominal of sensor 4 in mode 1"},

    // Limiter text: the memo's lines joined by CR LF, Windows-1251, zero padded to 1,024 bytes. This text
    // is 290 bytes, so it runs from block 36 into block 37.
    {"tsINFO", "mINFO", Change::Type,
     "Ограничитель нагрузки крана ZRT-4.750, заводской № 0417, установлен на кране КС-55713-1В, зав. № 7731.\n"
     "Датчики: усилия на штоке (2 шт.), угла наклона стрелы, длины стрелы; выходные реле 1-4 на блоке ПМ.\n"
     "Обслуживающая организация: ООО «Кранприбор-Сервис», г. Вологда, тел. 8(8172)55-41-07.",
     {{"LimiterText", 0, 1024, 0,
       "text:Ограничитель нагрузки крана ZRT-4.750, заводской № 0417, установлен на кране КС-55713-1В, зав. № 7731.\r\n"
       "Датчики: усилия на штоке (2 шт.), угла наклона стрелы, длины стрелы; выходные реле 1-4 на блоке ПМ.\r\n"
       "Обслуживающая организация: ООО «Кранприбор-Сервис», г. Вологда, тел. 8(8172)55-41-07."}},
     "limiter information text, blocks 36..39: lines joined by CR LF, cut to 1,024 bytes, zero padded"},

    // Service window, mode 1, sensor 1. The new nominal is zero + (nominal − zero) × eNeed / eFakt; zero
    // and nominal are the device's, so the row only requires it to change. A real load above any
    // capacity keeps the new nominal between zero and nominal, inside 16 bits whatever the device holds.
    {"FormNormir", "eFakt", Change::Type, "999,5", {{"TNormalisationBlock", 8, 2}}, "TNormalisationBlock +16m+8+2s i16: nominal recalculated from the real load \"Реально нагружено, т\""},
    // Every tick shows the mode's capacity in eNeed before it serves the recalculation, so a typed eNeed
    // is replaced before it is used and the write is that of the base.
    {"FormNormir", "eNeed", Change::Type, "30,0", {}, "eNeed shows the capacity of TModeRecord +2; each tick refills it before the recalculation"},
    // The output boxes switch outputs through the service command at once; no record holds them.
    {"FormNormir", "sCheckBox1", Change::Toggle, "", {}, "output 1 goes out in the service command's output byte, no record holds it"},
    {"FormNormir", "sCheckBox2", Change::Toggle, "", {}, "output 2 goes out in the service command's output byte, no record holds it"},
    {"FormNormir", "sCheckBox3", Change::Toggle, "", {}, "output 3 goes out in the service command's output byte, no record holds it"},
    {"FormNormir", "sCheckBox4", Change::Toggle, "", {}, "output 4 goes out in the service command's output byte, no record holds it"},
    {"FormNormir", "sCheckBox5", Change::Toggle, "", {}, "output 5 goes out in the service command's output byte, no record holds it"},
    {"FormNormir", "sCheckBox6", Change::Toggle, "", {}, "output 6 goes out in the service command's output byte, no record holds it"},
    {"FormNormir", "sCheckBox7", Change::Toggle, "", {}, "output 7 goes out in the service command's output byte, no record holds it"},
    {"FormNormir", "sCheckBox8", Change::Toggle, "", {}, "output 8 goes out in the service command's output byte, no record holds it"},

    // Reach window, mode 1: the pair lies at 16m + 12 (arm, sensor 3) and 16m + 14 (main boom, sensor 4).
    // Input: the number of presses. Each press moves the value by one, wrapping within 16 bits; the
    // device's values are not known here, so the rows only require them to change.
    {"Form2", "sBitBtn1", Change::Type, "3", {{"TNormalisationBlock", 14, 2}}, "main boom \"+\": nominal of sensor 4 (TNormalisationBlock +16m+14) less one a press"},
    {"Form2", "sBitBtn4", Change::Type, "1", {{"TNormalisationBlock", 14, 2}}, "main boom \"-\": nominal of sensor 4 (TNormalisationBlock +16m+14) plus one"},
    {"Form2", "sBitBtn6", Change::Type, "1", {{"TNormalisationBlock", 12, 2}}, "arm \"+\": nominal of sensor 3 (TNormalisationBlock +16m+12) plus one"},
    {"Form2", "sBitBtn5", Change::Type, "3", {{"TNormalisationBlock", 12, 2}}, "arm \"-\": nominal of sensor 3 (TNormalisationBlock +16m+12) less one a press"},
};

// Grid cells of the mode page, input "<row>;<column>;<text>".
inline const std::vector<ControlMapRow> kZrtGridCellRows = {
    {"tsRegim", "sgVylet", Change::Type, "1;2;31,25", {{"TModeRecord1", 105, 4, 0, "f32:31.25"}}, "TModeRecord +105+8r f32: permitted load in zone r, t (row r + 1, column 2)"},
    {"tsRegim", "sgVylet", Change::Type, "3;1;7,35", {{"TModeRecord1", 117, 4, 0, "f32:7.35"}}, "TModeRecord +101+8r f32: reach of load zone r, m (row r + 1, column 1)"},
    {"tsRegim", "sgVylet", Change::Type, "16;1;24,5", {{"TModeRecord1", 221, 4, 0, "f32:24.5"}}, "TModeRecord +101+8r f32: reach of the last load zone (r = 15)"},
    {"tsRegim", "sgVylet", Change::Type, "16;2;1,125", {{"TModeRecord1", 225, 4, 0, "f32:1.125"}}, "TModeRecord +105+8r f32: permitted load in the last zone (r = 15)"},
    // The apply computes the corrections from the axis offsets into the grid before it stores the grid,
    // so a typed correction never reaches the record.
    {"tsRegim", "sgDeltaL", Change::Type, "3;1;0,0123", {}, "TModeRecord +35+4k dL: recomputed from the boom axis offsets by every apply"},
};

// clang-format on

} // namespace zrttest
