#pragma once
// Control-map rows of NRV's writing pages, written from the record tables and the pages' descriptions,
// not from the pages' code: each row changes one control and lists every bit that control moves, with
// the value it must then hold where the tables let it be computed. Pages and record names are those of
// tests/nrv/WritePagesFixture.h ("tsRegim", "sTabSheet7", "sTabSheet2", "tsTools", "BitBtn1";
// "TNormalisationBlock", "TModeRecord1", "TGlobalSettings", "TIdentBlock", "TLongTermBlock"); offsets
// are inside the record.
//
// Inputs differ from what the sample image of sim/RecorderImageBuilder holds and from the design
// defaults. Rows that rely on a particular stored state of that image (an input that another input
// already holds, a byte the write clears) say so beside the row. Flags whose stored state a varied image
// may hold either way are toggled and must flip exactly their bit.
//
// A field without a value must change; a field with a value must change to that value. "text:" with
// nothing after the colon is a field of zero bytes.
//
// Two more vectors cover the dialogs that reach the image only through a page (kLoadEditorRows,
// kNormalisationDialogRows); their comments say how a row is meant to be run.
#include <vector>

#include "testsupport/ControlMap.h"

namespace nrvtest
{

// One row a line reads better than the formatter's wrapping.
// clang-format off

using testsupport::Change;
using testsupport::ControlMapRow;

// The mode page: the first mode record, applied with "Применить" (bbRegSet). Every apply also sets
// byte 0 to 1, bits 3, 5, 6, 7 of byte 21 and clears bit 0 of byte 22; the base apply does the same,
// so no row lists them. Not editable, so no row: cbRelayCnt and chbEquipment (disabled), eCoefMode,
// Perekos, eTenzo, NaprTenzo, chbFuncPrevStop, chbFuncAllWork (hidden), eKGMa..eKGMc (read-only, see
// kLoadEditorRows), sgVylet and sgDeltaL (not editable on the page).
inline const std::vector<ControlMapRow> kModePageRows = {
    {"tsRegim", "eSumGruz", Change::Type, "18,7", {{"TModeRecord1", 2, 4, 0, "f32:18.7"}}, "f32 2: crane capacity, t (Грузоподъёмность, Кран)"},
    // Thresholds: the low byte of the spin value, a signed byte each.
    {"tsRegim", "PrevStop", Change::Type, "85", {{"TModeRecord1", 10, 1, 0, "i8:85"}}, "i8 10: Предварительный останов кран, 0..125"},
    {"tsRegim", "Stop", Change::Type, "105", {{"TModeRecord1", 11, 1, 0, "i8:105"}}, "i8 11: Запрет по значению Qср, 0..125"},
    {"tsRegim", "StopMax", Change::Type, "115", {{"TModeRecord1", 12, 1, 0, "i8:115"}}, "i8 12: Запрет по значению Qmax, 0..125"},
    {"tsRegim", "UpEnable", Change::Type, "95", {{"TModeRecord1", 13, 1, 0, "i8:95"}}, "i8 13: Разрешение подъёма, 0..125"},
    {"tsRegim", "LowSpeed", Change::Type, "80", {{"TModeRecord1", 14, 1, 0, "i8:80"}}, "i8 14: Пониженная скорость, 0..125"},
    {"tsRegim", "StopUnload", Change::Type, "-7", {{"TModeRecord1", 16, 1, 0, "i8:-7"}}, "i8 16: Запрет по слабине, -100..100, stored as 0xF9"},
    {"tsRegim", "CycleStart", Change::Type, "9", {{"TModeRecord1", 17, 1, 0, "i8:9"}}, "i8 17: Начало цикла регистрации, 0..70"},
    {"tsRegim", "CycleEnd", Change::Type, "3", {{"TModeRecord1", 18, 1, 0, "i8:3"}}, "i8 18: Конец цикла регистрации, 0..70"},
    {"tsRegim", "NullDown", Change::Type, "-6", {{"TModeRecord1", 19, 1, 0, "i8:-6"}}, "i8 19: Уход нуля вниз, -100..100"},
    {"tsRegim", "NullUp", Change::Type, "7", {{"TModeRecord1", 20, 1, 0, "i8:7"}}, "i8 20: Уход нуля вверх, -100..100"},
    // Flags of byte 21 that the page shows.
    {"tsRegim", "chbFuncAutoCor", Change::Toggle, "", {{"TModeRecord1", 21, 1, 0x04}}, "byte 21 bit 2: Автокоррекция нормировки"},
    {"tsRegim", "Sound", Change::Toggle, "", {{"TModeRecord1", 21, 1, 0x10}}, "byte 21 bit 4: Звуковая сигнализация слабины"},
    // Boom geometry and corrections: the spin values as f32.
    {"tsRegim", "eDlinaStr", Change::Type, "14,25", {{"TModeRecord1", 59, 4, 0, "f32:14.25"}}, "f32 59: Длина стрелы, m"},
    {"tsRegim", "eDlinaRukoyati", Change::Type, "2,35", {{"TModeRecord1", 63, 4, 0, "f32:2.35"}}, "f32 63: Длина рукояти, m"},
    // A changed axis offset enables the reach-correction button, so the apply first recomputes
    // dL = d cos a + h sin a - d for a = 0, 3, 6, 9, 12, 15 degrees into the corrections at 35..55 (h is
    // the shown axis height). "Row 1 (0 degrees) is therefore always 0": the varied image holds another
    // value there, so the correction at 35 moves to 0.
    {"tsRegim", "eAxisOffset", Change::Type, "1,45", {{"TModeRecord1", 67, 4, 0, "f32:1.45"}, {"TModeRecord1", 35, 4, 0, "f32:0"}, {"TModeRecord1", 39, 4}, {"TModeRecord1", 43, 4}, {"TModeRecord1", 47, 4}, {"TModeRecord1", 51, 4}, {"TModeRecord1", 55, 4}}, "f32 67: Смещение оси по горизонтали; its change recomputes dL for 0..15 degrees, f32 35..55"},
    // Only a change of the horizontal offset arms the recomputation; the height alone stores itself.
    {"tsRegim", "eAxisHight", Change::Type, "0,65", {{"TModeRecord1", 71, 4, 0, "f32:0.65"}}, "f32 71: Смещение оси по вертикали, m"},
    {"tsRegim", "eAxisKruk", Change::Type, "0,45", {{"TModeRecord1", 75, 4, 0, "f32:0.45"}}, "f32 75: Смещение крюка, m"},
    {"tsRegim", "ePopravkaDY1", Change::Type, "1,3", {{"TModeRecord1", 79, 4, 0, "f32:1.3"}}, "f32 79: Поправка для ДУ1"},
    {"tsRegim", "ePopravkaDY2", Change::Type, "0,7", {{"TModeRecord1", 83, 4, 0, "f32:0.7"}}, "f32 83: Поправка для ДУ2"},
    {"tsRegim", "ePopravkaKren", Change::Type, "0,4", {{"TModeRecord1", 87, 4, 0, "f32:0.4"}}, "f32 87: Поправка по крену"},
    // Plain edits, the text converted.
    {"tsRegim", "eLmin", Change::Type, "2,75", {{"TModeRecord1", 91, 4, 0, "f32:2.75"}}, "f32 91: minimum reach Lmin, m"},
    {"tsRegim", "eLmax", Change::Type, "12,35", {{"TModeRecord1", 95, 4, 0, "f32:12.35"}}, "f32 95: maximum reach Lmax, m"},
};

// The sheet "Дополнительно" of the service page, applied with sBitBtn12. The port groups (COM*, LIN*,
// cbCOM, cbLIN) are hidden, so no row.
inline const std::vector<ControlMapRow> kExtraSheetRows = {
    {"sTabSheet7", "Interval_Oprosa", Change::Type, "250", {{"TGlobalSettings", 0, 2, 0, "u16:250"}}, "u16 0: Интервал опроса датчиков, мсек"},
    {"sTabSheet7", "sePredvarTime", Change::Type, "45", {{"TGlobalSettings", 40, 1, 0, "u8:45"}}, "u8 40: Длительность предварительного останова, сек, 1..255"},
    // Above 127 the stored byte is the entered duration, not a negative number.
    {"sTabSheet7", "sePredvarTime", Change::Type, "200", {{"TGlobalSettings", 40, 1, 0, "u8:200"}}, "u8 40: duration 1..255 stored as its low byte"},
    {"sTabSheet7", "FirstFiltr", Change::Type, "12", {{"TGlobalSettings", 77, 1, 0, "u8:12"}}, "u8 77: Первичный фильтр, 1..255"},
    {"sTabSheet7", "SecondFiltr", Change::Type, "64", {{"TGlobalSettings", 78, 1, 0, "u8:64"}}, "u8 78: Вторичный фильтр, 1..255"},
};

// The sheet "Конфигурация портов Ввода-Вывода", applied with sBitBtn3. Only In1..In4 and out1..out4 are
// shown; In9..In16 sit on the BVS panels, shown only when byte 3 bit 2 is set (not in the sample image),
// and chbBVS is hidden. Picking an input function sets every other input that holds the same function to
// "Не используется"; the rows below rely on the varied image of the write tables: inputs In1..In4 = 4, 3,
// 1, 2 (no other input holds 1 to 4) and out9..out12 holding none of the outputs the rows pick but Out 4.
inline const std::vector<ControlMapRow> kPortsSheetRows = {
    {"sTabSheet2", "In1", Change::ChooseIndex, "0", {{"TGlobalSettings", 87, 1, 0, "i8:0"}}, "i8 87: function of input 1, Не используется"},
    // In1 held "Блокировка" and gives it up.
    {"sTabSheet2", "In2", Change::ChooseIndex, "4", {{"TGlobalSettings", 88, 1, 0, "i8:4"}, {"TGlobalSettings", 87, 1, 0, "i8:0"}}, "i8 88: input 2 Блокировка; input 1, which held it, becomes Не используется (i8 87 = 0)"},
    {"sTabSheet2", "In3", Change::ChooseIndex, "0", {{"TGlobalSettings", 89, 1, 0, "i8:0"}}, "i8 89: function of input 3, Не используется"},
    // In3 held item 1 ("---") and gives it up.
    {"sTabSheet2", "In4", Change::ChooseIndex, "1", {{"TGlobalSettings", 90, 1, 0, "i8:1"}, {"TGlobalSettings", 89, 1, 0, "i8:0"}}, "i8 90: input 4 item 1; input 3, which held it, becomes Не используется (i8 89 = 0)"},
    // Outputs: a one-bit mask; rows out1..out8 are not de-duplicated, so Out 1 may serve two rows.
    {"sTabSheet2", "out1", Change::ChooseText, "Out 6", {{"TGlobalSettings", 103, 1, 0, "u8:32"}}, "u8 103: output of Запрет подъёма Л1, mask of Out 6"},
    {"sTabSheet2", "out2", Change::ChooseText, "Out 8", {{"TGlobalSettings", 104, 1, 0, "u8:128"}}, "u8 104: output of Реле 2, mask of Out 8"},
    {"sTabSheet2", "out3", Change::ChooseText, "Out 1", {{"TGlobalSettings", 105, 1, 0, "u8:1"}}, "u8 105: output of Реле 3, mask of Out 1; out1 keeps its own"},
    {"sTabSheet2", "out4", Change::ChooseText, "Out 7", {{"TGlobalSettings", 106, 1, 0, "u8:64"}}, "u8 106: output of Реле 4, mask of Out 7"},
    // "each of the rows out9..out12 other than the changed one that holds the same output is cleared":
    // relies on out11 holding Out 4 (the varied image of the write tables).
    {"sTabSheet2", "out1", Change::ChooseText, "Out 4", {{"TGlobalSettings", 103, 1, 0, "u8:8"}, {"TGlobalSettings", 113, 1, 0, "u8:0"}}, "u8 103: output of Запрет подъёма Л1, mask of Out 4; out11, which held Out 4, is cleared"},
};

// "Записать в КВИ" through kvi-sim, operator "Наладчик". Operation flags: TLongTermBlock 173 and its
// copy 174. Operation records: clock at 5 (TRPTime 5..9, name 10..41), passport at 42 (name 47..78),
// program at 79 (name 84..115), normalisation at 116 (name 121..152); only the clock record gets a time.
//
// The passport rebuilds the whole TIdentBlock from zero: bytes no edit fills (306 and 490..511) become
// zero, which moves them only when the image held something there (the sample image holds zeros; a
// varied image with reserved bytes set is meant). Texts are trimmed and cut to their field.
//
// The installer's rows name the edits of the installer dialog (fYstanovcshik). The adjuster's edits on
// the inner page "Наладчик" carry the same four names; they change no byte of the image (they go to the
// INI file), so they have no row.
//
// Not listed: eRegSetup (disabled unless the installation date or the installer is missing; a date is
// taken only through the installer dialog).
inline const std::vector<ControlMapRow> kWriteBackRows = {
    // The operation boxes, each from a write with no box checked. The clock pickers hold the time the
    // page was shown, so the clock time is only required to change.
    {"tsTools", "chbSetRTC", Change::Check, "", {{"TLongTermBlock", 173, 1, 0x01, "bits:1"}, {"TLongTermBlock", 174, 1, 0x01, "bits:1"}, {"TLongTermBlock", 5, 5}, {"TLongTermBlock", 10, 32, 0, "text:Наладчик"}}, "flag 0x01 set the real-time clock and its copy; clock record: time of the pickers, operator name"},
    {"tsTools", "chbEditPKR", Change::Check, "", {{"TLongTermBlock", 173, 1, 0x02, "bits:1"}, {"TLongTermBlock", 174, 1, 0x02, "bits:1"}, {"TLongTermBlock", 47, 32, 0, "text:Наладчик"}, {"TIdentBlock", 306, 1, 0, "u8:0"}, {"TIdentBlock", 316, 11, 0, "text:"}, {"TIdentBlock", 490, 22, 0, "text:"}}, "flag 0x02 change the passport and its copy; passport record name; TIdentBlock rebuilt from zero (306, the bytes after the commissioning text's terminator and 490..511 stay zero)"},
    // Closing the correction dialog with "Ввод" and no edit. The normalisation block is cleared and
    // rebuilt from the list: the current values (64..71) and 75..255 become zero (the sample image holds
    // current values, and zeros from 75 on).
    {"tsTools", "chbNormir", Change::Check, "", {{"TLongTermBlock", 173, 1, 0x10, "bits:1"}, {"TLongTermBlock", 174, 1, 0x10, "bits:1"}, {"TLongTermBlock", 121, 32, 0, "text:Наладчик"}, {"TNormalisationBlock", 64, 8, 0, "text:"}, {"TNormalisationBlock", 75, 181, 0, "text:"}}, "flag 0x10 normalisation and its copy; normalisation record name; TNormalisationBlock 0..255 cleared, then zero and nominal values and the data version"},
    {"tsTools", "chbProgram", Change::Check, "", {{"TLongTermBlock", 173, 1, 0x08, "bits:1"}, {"TLongTermBlock", 174, 1, 0x08, "bits:1"}, {"TLongTermBlock", 84, 32, 0, "text:Наладчик"}}, "flag 0x08 change the program parameters and its copy; program record name"},
    // Visible only in the service edition or with the service switch; the question
    // "Выбрана очистка регистратора параметров..." answered Yes (with No nothing changes).
    {"tsTools", "chbErase", Change::Check, "", {{"TLongTermBlock", 173, 1, 0x04, "bits:1"}, {"TLongTermBlock", 174, 1, 0x04, "bits:1"}}, "flag 0x04 erase the recorder's data and its copy; no operation record"},

    // The clock, with chbSetRTC checked and both pickers at 05.03.2024 14:07:00 in base and change.
    {"tsTools", "RTCTime", Change::Time, "11:41:00", {{"TLongTermBlock", 5, 1, 0, "u8:41"}, {"TLongTermBlock", 6, 1, 0, "u8:11"}}, "clock record TRPTime: minute and hour of RTCTime (seconds not stored)"},
    {"tsTools", "RTCDate", Change::Date, "28.11.2025", {{"TLongTermBlock", 7, 1, 0, "u8:28"}, {"TLongTermBlock", 8, 1, 0, "u8:11"}, {"TLongTermBlock", 9, 1, 0, "u8:25"}}, "clock record TRPTime: day, month and year - 2000 of RTCDate"},

    // Passport edits, with chbEditPKR checked in base and change.
    {"tsTools", "eRegType", Change::Type, "РП-5.200 исп. 2", {{"TIdentBlock", 0, 32, 0, "text:РП-5.200 исп. 2"}}, "TIdentBlock 0, text 32: recorder type"},
    {"tsTools", "eRegNum", Change::Type, "RP0427-19", {{"TIdentBlock", 32, 16, 0, "text:RP0427-19"}}, "TIdentBlock 32, text 16: recorder serial number"},
    {"tsTools", "eRegYear", Change::Type, "2017", {{"TIdentBlock", 48, 2, 0, "i16:2017"}}, "TIdentBlock 48, i16: recorder year 2000..2050"},
    {"tsTools", "eRegProd", Change::Type, "ЗАО «Измерительные системы», г. Тула", {{"TIdentBlock", 50, 50, 0, "text:ЗАО «Измерительные системы», г. Тула"}}, "TIdentBlock 50, text 50: recorder maker"},
    {"tsTools", "eRegSetupName", Change::Type, "Монтажный участок №7, г. Рыбинск", {{"TIdentBlock", 104, 50, 0, "text:Монтажный участок №7, г. Рыбинск"}}, "TIdentBlock 104, text 50: who installed the recorder"},
    // No inspector is privileged by default, so the picked date is refused and nothing changes.
    {"tsTools", "eOTK_Setup", Change::Date, "12.10.2019", {}, "factory inspection date: refused unless the adjuster's name holds a privileged inspector's surname"},
    {"tsTools", "eMarka", Change::Type, "Кран башенный КБ-405", {{"TIdentBlock", 154, 32, 0, "text:Кран башенный КБ-405"}}, "TIdentBlock 154, text 32: crane type"},
    {"tsTools", "eNumber", Change::Type, "А-1187/22", {{"TIdentBlock", 186, 16, 0, "text:А-1187/22"}}, "TIdentBlock 186, text 16: crane serial number"},
    {"tsTools", "eYear", Change::Type, "1998", {{"TIdentBlock", 202, 2, 0, "i16:1998"}}, "TIdentBlock 202, i16: crane year 1900..2050"},
    {"tsTools", "eProd", Change::Type, "Машиностроительный завод «Подъём»", {{"TIdentBlock", 204, 50, 0, "text:Машиностроительный завод «Подъём»"}}, "TIdentBlock 204, text 50: crane maker"},
    // Blanks around the text are dropped before it is written.
    {"tsTools", "eOwner", Change::Type, "  ООО «Мостострой-9», г. Вологда  ", {{"TIdentBlock", 254, 50, 0, "text:ООО «Мостострой-9», г. Вологда"}}, "TIdentBlock 254, text 50: owner, without leading and trailing blanks"},
    {"tsTools", "eGroup", Change::Type, "А6", {{"TIdentBlock", 304, 2, 0, "text:А6"}}, "TIdentBlock 304, text 2: classification group of the crane"},
    {"tsTools", "eEnter", Change::Type, "12.04.2016", {{"TIdentBlock", 307, 20, 0, "text:12.04.2016"}}, "TIdentBlock 307, text 20: commissioning date as text"},
    // An empty edit writes nothing into the zeroed block.
    {"tsTools", "eEnter", Change::Type, "", {{"TIdentBlock", 307, 20, 0, "text:"}}, "TIdentBlock 307: a text is written only when the edit is not empty; the block was zeroed"},
    {"tsTools", "eSrok", Change::Type, "25,5", {{"TIdentBlock", 468, 4, 0, "f32:25.5"}}, "TIdentBlock 468, f32: normative service life, years"},
    // Eleven characters into a field of nine: cut to the width, the next field stays.
    {"tsTools", "eGroupL", Change::Type, "М6 М5 М4 М3", {{"TIdentBlock", 472, 9, 0, "text:М6 М5 М4 М3"}}, "TIdentBlock 472, text 9: classification groups of the winches, cut to 9 bytes"},
    {"tsTools", "eGroupM", Change::Type, "М2 М2", {{"TIdentBlock", 481, 9, 0, "text:М2 М2"}}, "TIdentBlock 481, text 9: classification groups of the mechanisms"},
    // The installer dialog's edits (fYstanovcshik), written even when empty.
    {"tsTools", "eFIO_Naladchika", Change::Type, "Зуев Олег Петрович", {{"TIdentBlock", 331, 32, 0, "text:Зуев Олег Петрович"}}, "TIdentBlock 331, text 32: installer's full name (fYstanovcshik)"},
    {"tsTools", "eMestoRaboty", Change::Type, "ООО «Подъёмсервис»", {{"TIdentBlock", 363, 32, 0, "text:ООО «Подъёмсервис»"}}, "TIdentBlock 363, text 32: installer's place of work (fYstanovcshik)"},
    {"tsTools", "eNomer_Ydostovereniya", Change::Type, "№ 1178 от 03.09.2021, г. Кострома", {{"TIdentBlock", 395, 45, 0, "text:№ 1178 от 03.09.2021, г. Кострома"}}, "TIdentBlock 395, text 45: installer's certificate (fYstanovcshik)"},
    {"tsTools", "eSrokDeistviya", Change::Type, "до 03.09.2026", {{"TIdentBlock", 440, 28, 0, "text:до 03.09.2026"}}, "TIdentBlock 440, text 28: certificate validity (fYstanovcshik)"},
};

// "Записать в файл" (BitBtn1): the same edits into a saved data file, with three differences: texts
// are written as they stand (blanks kept), the installer's four fields are not written (they stay zero),
// and no message follows. Boxes and pickers as for kWriteBackRows.
inline const std::vector<ControlMapRow> kFileWriteRows = {
    {"BitBtn1", "chbSetRTC", Change::Check, "", {{"TLongTermBlock", 173, 1, 0x01, "bits:1"}, {"TLongTermBlock", 174, 1, 0x01, "bits:1"}, {"TLongTermBlock", 5, 5}, {"TLongTermBlock", 10, 32, 0, "text:Наладчик"}}, "flag 0x01 and its copy; clock record: time of the pickers, operator name"},
    // The installer's fields 331..467 become zero: the sample image holds an installer there.
    {"BitBtn1", "chbEditPKR", Change::Check, "", {{"TLongTermBlock", 173, 1, 0x02, "bits:1"}, {"TLongTermBlock", 174, 1, 0x02, "bits:1"}, {"TLongTermBlock", 47, 32, 0, "text:Наладчик"}, {"TIdentBlock", 306, 1, 0, "u8:0"}, {"TIdentBlock", 316, 11, 0, "text:"}, {"TIdentBlock", 331, 32, 0, "text:"}, {"TIdentBlock", 363, 32, 0, "text:"}, {"TIdentBlock", 395, 45, 0, "text:"}, {"TIdentBlock", 440, 28, 0, "text:"}, {"TIdentBlock", 490, 22, 0, "text:"}}, "flag 0x02 and its copy; passport record name; TIdentBlock rebuilt from zero without the installer's four fields (and the bytes after the commissioning text's terminator)"},
    {"BitBtn1", "chbNormir", Change::Check, "", {{"TLongTermBlock", 173, 1, 0x10, "bits:1"}, {"TLongTermBlock", 174, 1, 0x10, "bits:1"}, {"TLongTermBlock", 121, 32, 0, "text:Наладчик"}, {"TNormalisationBlock", 64, 8, 0, "text:"}, {"TNormalisationBlock", 75, 181, 0, "text:"}}, "flag 0x10 and its copy; normalisation record name; TNormalisationBlock cleared and rebuilt"},
    {"BitBtn1", "chbProgram", Change::Check, "", {{"TLongTermBlock", 173, 1, 0x08, "bits:1"}, {"TLongTermBlock", 174, 1, 0x08, "bits:1"}, {"TLongTermBlock", 84, 32, 0, "text:Наладчик"}}, "flag 0x08 and its copy; program record name"},
    {"BitBtn1", "chbErase", Change::Check, "", {{"TLongTermBlock", 173, 1, 0x04, "bits:1"}, {"TLongTermBlock", 174, 1, 0x04, "bits:1"}}, "flag 0x04 and its copy, the question answered Yes"},
    {"BitBtn1", "RTCTime", Change::Time, "11:41:00", {{"TLongTermBlock", 5, 1, 0, "u8:41"}, {"TLongTermBlock", 6, 1, 0, "u8:11"}}, "clock record TRPTime: minute and hour of RTCTime"},
    {"BitBtn1", "RTCDate", Change::Date, "28.11.2025", {{"TLongTermBlock", 7, 1, 0, "u8:28"}, {"TLongTermBlock", 8, 1, 0, "u8:11"}, {"TLongTermBlock", 9, 1, 0, "u8:25"}}, "clock record TRPTime: day, month and year - 2000 of RTCDate"},
    {"BitBtn1", "eRegType", Change::Type, "РП-5.200 исп. 2", {{"TIdentBlock", 0, 32, 0, "text:РП-5.200 исп. 2"}}, "TIdentBlock 0, text 32: recorder type"},
    {"BitBtn1", "eRegNum", Change::Type, "RP0427-19", {{"TIdentBlock", 32, 16, 0, "text:RP0427-19"}}, "TIdentBlock 32, text 16: recorder serial number"},
    {"BitBtn1", "eRegYear", Change::Type, "2017", {{"TIdentBlock", 48, 2, 0, "i16:2017"}}, "TIdentBlock 48, i16: recorder year 2000..2050"},
    {"BitBtn1", "eRegProd", Change::Type, "ЗАО «Измерительные системы», г. Тула", {{"TIdentBlock", 50, 50, 0, "text:ЗАО «Измерительные системы», г. Тула"}}, "TIdentBlock 50, text 50: recorder maker"},
    {"BitBtn1", "eRegSetupName", Change::Type, "Монтажный участок №7, г. Рыбинск", {{"TIdentBlock", 104, 50, 0, "text:Монтажный участок №7, г. Рыбинск"}}, "TIdentBlock 104, text 50: who installed the recorder"},
    {"BitBtn1", "eOTK_Setup", Change::Date, "12.10.2019", {}, "factory inspection date: refused unless the adjuster's name holds a privileged inspector's surname"},
    {"BitBtn1", "eMarka", Change::Type, "Кран башенный КБ-405", {{"TIdentBlock", 154, 32, 0, "text:Кран башенный КБ-405"}}, "TIdentBlock 154, text 32: crane type"},
    {"BitBtn1", "eNumber", Change::Type, "А-1187/22", {{"TIdentBlock", 186, 16, 0, "text:А-1187/22"}}, "TIdentBlock 186, text 16: crane serial number"},
    {"BitBtn1", "eYear", Change::Type, "1998", {{"TIdentBlock", 202, 2, 0, "i16:1998"}}, "TIdentBlock 202, i16: crane year 1900..2050"},
    {"BitBtn1", "eProd", Change::Type, "Машиностроительный завод «Подъём»", {{"TIdentBlock", 204, 50, 0, "text:Машиностроительный завод «Подъём»"}}, "TIdentBlock 204, text 50: crane maker"},
    // Into the file the text goes as it stands, blanks included.
    {"BitBtn1", "eOwner", Change::Type, "  ООО «Мостострой-9», г. Вологда  ", {{"TIdentBlock", 254, 50, 0, "text:  ООО «Мостострой-9», г. Вологда  "}}, "TIdentBlock 254, text 50: owner, blanks kept in the file variant"},
    {"BitBtn1", "eGroup", Change::Type, "А6", {{"TIdentBlock", 304, 2, 0, "text:А6"}}, "TIdentBlock 304, text 2: classification group of the crane"},
    {"BitBtn1", "eEnter", Change::Type, "12.04.2016", {{"TIdentBlock", 307, 20, 0, "text:12.04.2016"}}, "TIdentBlock 307, text 20: commissioning date as text"},
    {"BitBtn1", "eSrok", Change::Type, "25,5", {{"TIdentBlock", 468, 4, 0, "f32:25.5"}}, "TIdentBlock 468, f32: normative service life, years"},
    {"BitBtn1", "eGroupL", Change::Type, "М6 М5 М4 М3", {{"TIdentBlock", 472, 9, 0, "text:М6 М5 М4 М3"}}, "TIdentBlock 472, text 9: winches' groups, cut to 9 bytes"},
    {"BitBtn1", "eGroupM", Change::Type, "М2 М2", {{"TIdentBlock", 481, 9, 0, "text:М2 М2"}}, "TIdentBlock 481, text 9: mechanisms' groups"},
    // The installer dialog's edits are not written into the file: their fields stay zero either way.
    {"BitBtn1", "eFIO_Naladchika", Change::Type, "Зуев Олег Петрович", {}, "installer's name: not written by the file variant (fYstanovcshik)"},
    {"BitBtn1", "eMestoRaboty", Change::Type, "ООО «Подъёмсервис»", {}, "installer's place of work: not written by the file variant (fYstanovcshik)"},
    {"BitBtn1", "eNomer_Ydostovereniya", Change::Type, "№ 1178 от 03.09.2021, г. Кострома", {}, "installer's certificate: not written by the file variant (fYstanovcshik)"},
    {"BitBtn1", "eSrokDeistviya", Change::Type, "до 03.09.2026", {}, "certificate validity: not written by the file variant (fYstanovcshik)"},
};

// The load-characteristic editor (fMakeGruz), meant to run as: the mode page shown and made editable,
// "Редактор" (bbMakeGruz), the change in the editor, "OK" (bbOk), then the mode page's "Применить";
// the base opens the editor and closes it with "OK" unchanged. The editor hands the table texts back as
// they stand, so only the coefficient typed changes. Grid cells (sgMakeGruz) cannot be typed by the
// shared vocabulary, so the table has no row.
inline const std::vector<ControlMapRow> kLoadEditorRows = {
    {"fMakeGruz", "eKoefGruzMa", Change::Type, "35,5", {{"TModeRecord1", 23, 4, 0, "f32:35.5"}}, "f32 23: load-curve coefficient Ma, through eKGMa"},
    {"fMakeGruz", "eKoefGruzMb", Change::Type, "-0,75", {{"TModeRecord1", 27, 4, 0, "f32:-0.75"}}, "f32 27: load-curve coefficient Mb, through eKGMb"},
    {"fMakeGruz", "eKoefGruzMc", Change::Type, "0,125", {{"TModeRecord1", 31, 4, 0, "f32:0.125"}}, "f32 31: load-curve coefficient Mc, through eKGMc"},
};

// The normalisation correction (fNormir), meant to run as: "Коррекция значений нормировки" (chbNormir)
// checked on the service page, the first row of the list (mode 1, sensor 1) selected, the edit typed and
// left, "Ввод" (bbUpdate), then "Записать в КВИ"; the base closes the dialog with "Ввод" unchanged, so the
// zeros the rebuilt block gets are in both. Sample zero values lie in 350..700, nominal ones in
// 2850..4100.
inline const std::vector<ControlMapRow> kNormalisationDialogRows = {
    {"fNormir", "eQo", Change::Type, "300", {{"TNormalisationBlock", 0, 2, 0, "i16:300"}}, "i16 0: zero value Qо of mode 1 sensor 1"},
    {"fNormir", "eQnom", Change::Type, "4500", {{"TNormalisationBlock", 8, 2, 0, "i16:4500"}}, "i16 8: nominal value Qном of mode 1 sensor 1"},
};

// clang-format on

} // namespace nrvtest
