#pragma once
// How NRV's writing pages are driven by the round-trip and control-map tables.
//
// Rows live in tests/nrv/ControlMapRows.h (data only) as testsupport::ControlMapRow. The driver, for each
// row: makes the program's windows, loads one recorder image (the varied image of
// testsupport/VariedRecorderImage.h read through kvi-sim, or the same image opened from a data file), shows the row's page, captures the records after an unchanged
// apply or write (the base), then in fresh windows changes the one control of the row as a user does
// (testsupport::ApplyControlChange), applies or writes the same way and captures again; every changed bit
// must lie in the row's fields (testsupport::CheckOnlyFields with requireChange when fields is not empty).
//
// row.page, and how the page is applied:
//   "tsRegim"    the mode page (the first mode record); "Изменить параметры программы" is checked so
//                that the page is editable, then its apply button; records are taken from the image.
//   "sTabSheet7" the service page's sheet "Дополнительно" (poll interval, preliminary stop, filters);
//                "Изменить параметры программы" checked, then its apply button sBitBtn12.
//   "sTabSheet2" the sheet "Конфигурация портов Ввода-Вывода" (In1..In16, out1..out15, chbBVS); its
//                apply button sBitBtn3.
//   "tsTools"    the write-back "Записать в КВИ" through kvi-sim with the adjuster's name entered and
//                the identification dialog confirmed (operator "Наладчик", access code "12345678");
//                records are taken from what kvi-sim stored (blocks 0 to 8). The base is a write with no
//                operation box checked. A row whose control lies in a group that a box opens is run with
//                that box checked in the base and in the changed write alike: chbEditPKR for the passport
//                edits of gbInfo and gbRegistrator (and the installer's fields), chbSetRTC for RTCTime and
//                RTCDate (both pickers are set to 05.03.2024 14:07:00 before the change). A row whose
//                control is one of the boxes (change Check) is run from the base with no box checked.
//   "BitBtn1"    the same write into a data file ("Записать в файл"); records taken from the saved file.
//
// Record names a row may use (offset is inside the record, little-endian as the image holds it):
//   "TNormalisationBlock"  image 0..255 (block 0)
//   "TModeRecord1" .. "TModeRecord4"  blocks 1..4 (the mode page shows and applies "TModeRecord1")
//   "TGlobalSettings"      block 5, image 1280..1535
//   "TIdentBlock"          blocks 6 and 7, image 1536..2047 (512 bytes)
//   "TLongTermBlock"       block 8, image 2048..2303 (flags at 173 and 174, access code at 165)
//   "block0" .. "block511" any block of the parameter area, 256 bytes at 256 k
//   "image"                the whole image, 708,672 bytes (a saved file)
#include <QByteArray>
#include <QMap>
#include <QString>
#include <cstdint>
#include <span>

#include "records/RecorderImage.h"

namespace nrvtest
{

// The records above, cut out of an image.
inline QMap<QString, QByteArray> WritePageRecords(std::span<const std::uint8_t> image)
{
    QMap<QString, QByteArray> records;
    const auto cut = [&](qsizetype offset, qsizetype length) {
        if (offset + length > static_cast<qsizetype>(image.size()))
            return QByteArray();
        return QByteArray(reinterpret_cast<const char*>(image.data()) + offset, length);
    };
    records.insert(QStringLiteral("TNormalisationBlock"), cut(0, 256));
    for (int m = 1; m <= 4; ++m)
        records.insert(QStringLiteral("TModeRecord%1").arg(m), cut(256 * m, 256));
    records.insert(QStringLiteral("TGlobalSettings"), cut(1280, 256));
    records.insert(QStringLiteral("TIdentBlock"), cut(1536, 512));
    records.insert(QStringLiteral("TLongTermBlock"), cut(2048, 256));
    for (int k = 0; k < 512; ++k)
        records.insert(QStringLiteral("block%1").arg(k), cut(256 * k, 256));
    records.insert(QStringLiteral("image"), cut(0, static_cast<qsizetype>(image.size())));
    return records;
}

} // namespace nrvtest
