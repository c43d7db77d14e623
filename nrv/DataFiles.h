#pragma once
#include <QString>
#include <cstddef>
#include <cstdint>

#include "records/CycleRecords.h"
#include "records/IdentBlock.h"
#include "records/ParameterRecords.h"
#include "records/RecorderImage.h"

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
constexpr std::size_t kDataVersionOffset = offsetof(records::TNormalisationBlock, DataVersion);
constexpr std::size_t kIdentOffset = records::TRecorderImage::blockOffset(records::kIdentBlockNo);
constexpr std::size_t kIdentSize = sizeof(records::TIdentBlock);
constexpr std::size_t kInstallDayOffset = kIdentOffset + offsetof(records::TIdentBlock, RegSetup);
constexpr std::size_t kReadingDateOffset = records::TRecorderImage::blockOffset(records::kLongTermBlockNo) +
                                           offsetof(records::TLongTermBlock, ReadingDate);
constexpr std::size_t kCounterOffset = records::TRecorderImage::blockOffset(records::kCounterBlockNo);
constexpr std::size_t kWorkTimeOffset = kCounterOffset + offsetof(records::TCounterBlock, WorkMinutes);
constexpr std::size_t kTripCountOffset = kCounterOffset + offsetof(records::TCounterBlock, LimiterTrips);
constexpr std::size_t kCraneLoadOffset = kCounterOffset + offsetof(records::TCounterBlock, Mass);
constexpr std::size_t kCycleRecordSize = sizeof(records::TCycleRecord);
static_assert(kDataVersionOffset == 72 && kIdentOffset == 1536 && kInstallDayOffset == 1636 &&
              kReadingDateOffset == 2048 && kWorkTimeOffset == 2305 && kTripCountOffset == 2309 &&
              kCraneLoadOffset == 2313 && kCycleRecordSize == 22);

// The extension, from the last point on, must be ".nrv2" in any case.
bool HasDataFileExtension(const QString& path);

// Bytes 72 to 74 hold 4, 3, 0.
bool HasDataVersion(const records::TRecorderImage& image);

// Reads up to one image from the file. A shorter file fills the image from its start and the rest
// becomes zero; a longer one is read to the image's size. On failure the image is unchanged and
// error holds the path and the reason. bytesRead, when given, receives how many bytes the file gave
// (at most one image).
bool ReadDataFile(const QString& path, records::TRecorderImage& image, QString& error,
                  qint64* bytesRead = nullptr);

// Writes the whole image; the file appears only when it is complete (an existing one is replaced).
bool WriteDataFile(const QString& path, const records::TRecorderImage& image, QString& error);

// Reading date of an image as a day count since 30.12.1899 (0 when the record is invalid);
// records::DateEncodeError for a day its month lacks.
double ReadingDateTime(const records::TRecorderImage& image);

// Same identification byte for byte and a strictly later reading date in the current image;
// records::DateEncodeError as ReadingDateTime.
bool SameRecorder(const records::TRecorderImage& current, const records::TRecorderImage& start);

// The current image minus the start of the period: working time and trips (modulo 2^32), the crane's
// load, the load-distribution counts; ring records equal in both images become zero bytes.
void SubtractPeriodStart(records::TRecorderImage& image, const records::TRecorderImage& start);

// "РП от " + reading date + "  РП №" + serial, with "." made "_" and ":" removed; characters that
// cannot stand in a file name become "_".
QString ProposedSaveName(const QString& readingDateText, const QString& serialText);

} // namespace nrv
