#pragma once
// How ZRT_WIFI's writing pages are driven by the round-trip and control-map tables.
//
// Rows live in tests/zrt_wifi/ControlMapRows.h (data only) as testsupport::ControlMapRow. The driver runs
// against zrt-sim holding the varied recorder image of testsupport/VariedRecorderImage.h (fractions of six
// significant digits, negatives, reserved bits set, texts at full width, and values the controls cannot
// show: beyond a spin's range or a list, multi-bit masks, bytes after a terminator, a lone LF in the
// limiter text). For each row it connects, reads the row's
// page, makes the unchanged apply and write (the base) and captures the records the device then holds;
// then it puts the same image back, reads the page again, changes the row's one control as a user does
// (testsupport::ApplyControlChange), applies and writes the same way and captures again. Every changed
// bit must lie in the row's fields (testsupport::CheckOnlyFields, requireChange when fields is not
// empty). Rows run in both editions; rows of a page the normal edition does not offer run only in the
// service edition (FULL_BUILD).
//
// row.page, and how the page is read, applied and written:
//   "tsRegim"     mode page: "РЕЖИМЫ РАБОТЫ КРАНА" (sBitBtn1), "Применить" (bbRegSet), then
//                 "ЗАПИСАТЬ РЕЖИМ В ПРИБОР" (sBitBtn7). Record "TModeRecord1".
//   "tsNormir/1" .. "tsNormir/4"
//                 normalisation sheet, sensor 1..4 of mode 1: "НОРМИРОВКИ И НАСТРОЙКИ" (sBitBtn4), the
//                 sensor's row of lvCalibr double-clicked, the row's control (Q0 or Q100) changed, the
//                 row editor's "Применить" (sBitBtn6), then "Записать нормировки в прибор" (sBitBtn5).
//                 Record "TNormalisationBlock".
//   "sTabSheet2"  sheet "Настройки" of the normalisation page (poll interval, preliminary stop, filters,
//                 the two output ports): shown (it reads block 5), "Применить" (sBitBtn22), then
//                 "Записать настройки в прибор" (sBitBtn23). Record "TGlobalSettings".
//   "tsInputOut"  input/output sheet (service edition only): "ГЛОБАЛЬНЫЕ НАСТРОЙКИ" (sBitBtn14),
//                 "ПРИМЕНИТЬ" (sBitBtn13), then "ЗАПИСАТЬ НАСТРОЙКИ В ПРИБОР" (sBitBtn15). Record
//                 "TGlobalSettings".
//   "tsIndent"    identification page: "ИДЕНТИФИКАЦИОННАЯ ИНФОРМАЦИЯ" (sBitBtn2), then
//                 "ЗАПИСАТЬ ИДЕНТИФИКАЦИОННУЮ ИНФОРМАЦИЮ В ПРИБОР" (sBitBtn3). Record "TIdentBlock". The
//                 varied device holds installation day 0, so the adjuster group and "Дата установки" are
//                 open; the computer's date is fixed (the clock the program reads is replaced).
//   "tsINFO"      limiter text (service edition only): "ИНФОРМАЦИЯ ОБ ОГРАНИЧИТЕЛЕ" (bINFO), then
//                 "Записать в память прибора" (sBitBtn19). Record "LimiterText". Change Type on the memo
//                 mINFO replaces its whole text with the input ("\n" in the input is a line break).
//   "tsTime"      clock page: "Синхронизировать часы прибора с часами компьютера" (sBitBtn11) with the
//                 computer's clock fixed at 05.03.2024 14:07:09 (a Tuesday). Records "TDeviceClock",
//                 "NameField". Its pickers are read-only: the page has no row, only its round trip.
//   "keyGroup"    Wi-Fi key group "Изменить ключ безопасности сети": a row names kluch; the input is
//                 typed into both kluch and rekluch, then "ПРИМЕНИТЬ" (sBitBtn25). The base types the
//                 key the edits start with. Record "WiFiKey".
//   "FormNormir"  service window "НОРМИРОВКА ДАТЧИКОВ", sensor 1 of the device's mode 1 (status byte 6
//                 = 0), configured: the window is entered, one tick shows the sensor, the row's control
//                 (eFakt, "Реально нагружено, т") is changed, the recalculation is requested (bPeres4et)
//                 and the next tick writes. The base types into eFakt the text eNeed shows (a test load
//                 equal to the nominal load). Record "TNormalisationBlock".
//   "Form2"       reach window "НАСТРОЙКА ВЫЛЕТА" with the device in mode 1: a row names a step button
//                 (sBitBtn1, sBitBtn4, sBitBtn6, sBitBtn5) with change Type and the number of presses as
//                 its input ("1", "3"); then "ПРИМЕНИТЬ / ЗАПИСАТЬ" (sBitBtn3). The base presses no step.
//                 Record "TNormalisationBlock".
//
// Record names a row may use (offset inside the record, little-endian as the device holds it):
//   "TNormalisationBlock"               block 0 (256 bytes)
//   "TModeRecord1" .. "TModeRecord4"    blocks 1..4 (the mode page writes "TModeRecord1")
//   "TGlobalSettings"                   block 5
//   "TIdentBlock"                       blocks 6 and 7 (512 bytes)
//   "TLongTermBlock"                    block 8
//   "LimiterText"                       blocks 36..39 (1,024 bytes)
//   "block0" .. "block511"              any block of the parameter area, 256 bytes
//   "TDeviceClock"                      the 7 clock bytes of the last clock write
//   "NameField"                         the 32 name bytes of the last record or clock write
//   "WiFiKey"                           the 8 key bytes of the last key write
#include <QByteArray>
#include <string>

#include "records/RecorderImage.h"
#include "sim/ZrtDevice.h"
#include "testsupport/ControlMap.h"

namespace zrttest
{

// The records above as the device holds them now.
inline testsupport::RecordBytes DeviceRecords(const sim::ZrtDevice& device)
{
    testsupport::RecordBytes records;
    QByteArray blocks[512];
    for (int k = 0; k < 512; ++k) {
        blocks[k] = device.block(k);
        records["block" + std::to_string(k)] = blocks[k];
    }
    records["TNormalisationBlock"] = blocks[0];
    for (int m = 1; m <= 4; ++m)
        records["TModeRecord" + std::to_string(m)] = blocks[m];
    records["TGlobalSettings"] = blocks[5];
    records["TIdentBlock"] = blocks[6] + blocks[7];
    records["TLongTermBlock"] = blocks[8];
    records["LimiterText"] = blocks[36] + blocks[37] + blocks[38] + blocks[39];
    records["TDeviceClock"] = device.lastClock();
    records["NameField"] = device.lastName();
    records["WiFiKey"] = device.wifiKey();
    return records;
}

} // namespace zrttest
