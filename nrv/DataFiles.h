#pragma once
#include <QString>
#include <cstddef>
#include <cstdint>

#include "common/CycleRecords.h"
#include "common/IdentBlock.h"
#include "common/ParameterRecords.h"
#include "common/RecorderImage.h"

namespace nrv
{

// Recorder data files hold one image, no header, no checksum.
inline const QString kDataFileFilter = QStringLiteral("Файл данных (*.nrv2)");
inline const QString kWrongExtensionMessage = QStringLiteral("Файл данных должен быть с расширением *.nrv2");
inline const QString kWrongVersionMessage =
    QStringLiteral("Версия данных регистратора не совпадает с версией обрабатываемых программой обработки.");
inline const QString kWrongPeriodFileMessage =
    QStringLiteral("Выбран неправильный файл данных регистратора параметров!\n"
                   "Укажите файл, содержащий результаты предыдущей проверки.");

// Image offsets the file functions use.
constexpr std::size_t kDataVersionOffset = offsetof(common::TNormalisationBlock, DataVersion);
constexpr std::size_t kIdentOffset = common::TRecorderImage::blockOffset(common::kIdentBlockNo);
constexpr std::size_t kIdentSize = sizeof(common::TIdentBlock);
constexpr std::size_t kInstallDayOffset = kIdentOffset + offsetof(common::TIdentBlock, RegSetup);
constexpr std::size_t kReadingDateOffset = common::TRecorderImage::blockOffset(common::kLongTermBlockNo) +
                                           offsetof(common::TLongTermBlock, ReadingDate);
constexpr std::size_t kCounterOffset = common::TRecorderImage::blockOffset(common::kCounterBlockNo);
constexpr std::size_t kWorkTimeOffset = kCounterOffset + offsetof(common::TCounterBlock, WorkMinutes);
constexpr std::size_t kTripCountOffset = kCounterOffset + offsetof(common::TCounterBlock, LimiterTrips);
constexpr std::size_t kCraneLoadOffset = kCounterOffset + offsetof(common::TCounterBlock, Mass);
constexpr std::size_t kCycleRecordSize = sizeof(common::TCycleRecord);
static_assert(kDataVersionOffset == 72 && kIdentOffset == 1536 && kInstallDayOffset == 1636 &&
              kReadingDateOffset == 2048 && kWorkTimeOffset == 2305 && kTripCountOffset == 2309 &&
              kCraneLoadOffset == 2313 && kCycleRecordSize == 22);

// The extension, from the last point on, must be ".nrv2" in any case.
bool HasDataFileExtension(const QString& path);

// Bytes 72 to 74 hold 4, 3, 0.
bool HasDataVersion(const common::TRecorderImage& image);

// Reads up to one image from the file. A shorter file fills the image from its start and the rest
// becomes zero; a longer one is read to the image's size. On failure the image is unchanged and
// error holds the path and the reason.
bool ReadDataFile(const QString& path, common::TRecorderImage& image, QString& error);

// Writes the whole image; the file appears only when it is complete (an existing one is replaced).
bool WriteDataFile(const QString& path, const common::TRecorderImage& image, QString& error);

// Reading date of an image as a day count since 30.12.1899 (0 when the record is invalid);
// common::DateEncodeError for a day its month lacks.
double ReadingDateTime(const common::TRecorderImage& image);

// Same identification byte for byte and a strictly later reading date in the current image;
// common::DateEncodeError as ReadingDateTime.
bool SameRecorder(const common::TRecorderImage& current, const common::TRecorderImage& start);

// The current image minus the start of the period: working time and trips (modulo 2^32), the crane's
// load, the load-distribution counts; ring records equal in both images become zero bytes.
void SubtractPeriodStart(common::TRecorderImage& image, const common::TRecorderImage& start);

// "РП от " + reading date + "  РП №" + serial, with "." made "_" and ":" removed; characters that
// cannot stand in a file name become "_".
QString ProposedSaveName(const QString& readingDateText, const QString& serialText);

} // namespace nrv
