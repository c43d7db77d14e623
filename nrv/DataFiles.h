#pragma once
#include <QString>
#include <cstddef>
#include <cstdint>

#include "common/RecorderImage.h"

namespace nrv {

// Recorder data files hold one image, no header, no checksum.
inline const QString kDataFileFilter = QStringLiteral("Файл данных (*.nrv2)");
inline const QString kWrongExtensionMessage = QStringLiteral("Файл данных должен быть с расширением *.nrv2");
inline const QString kWrongVersionMessage =
    QStringLiteral("Версия данных регистратора не совпадает с версией обрабатываемых программой обработки.");
inline const QString kWrongPeriodFileMessage =
    QStringLiteral("Выбран неправильный файл данных регистратора параметров!\n"
                   "Укажите файл, содержащий результаты предыдущей проверки.");

// Image offsets the file functions use.
constexpr std::size_t kDataVersionOffset = 72; // 4, 3, 0
constexpr std::uint8_t kDataVersion[3] = {4, 3, 0};
constexpr std::size_t kIdentOffset = 1536;
constexpr std::size_t kIdentSize = 512;
constexpr std::size_t kInstallDayOffset = kIdentOffset + 100; // signed day number since 30.12.1899
constexpr std::size_t kReadingDateOffset = 2048;              // TRPTime of the long-term block
constexpr std::size_t kWorkTimeOffset = 2305;                 // u32, crane working time
constexpr std::size_t kTripCountOffset = 2309;                // u32, limiter trips
constexpr std::size_t kCraneLoadOffset = 2313;                // f32, load lifted by the crane
constexpr std::size_t kDistributionOffset = 2560;             // 5 units of 128 signed counts
constexpr int kDistributionUnits = 5;
constexpr int kDistributionCounts = 128;
constexpr std::size_t kCycleRecordSize = 22;
constexpr std::size_t kTripRingOffset = 25600;
constexpr int kTripRecords = 581;
constexpr std::size_t kCycleRingOffset = 38400;
constexpr int kCycleRecords = 2909;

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

// Reading date of an image as a day count since 30.12.1899 (0 when the record is invalid).
double ReadingDateTime(const common::TRecorderImage& image);

// Same identification byte for byte and a strictly later reading date in the current image.
bool SameRecorder(const common::TRecorderImage& current, const common::TRecorderImage& start);

// The current image minus the start of the period: working time and trips (modulo 2^32), the crane's
// load, the load-distribution counts; ring records equal in both images become zero bytes.
void SubtractPeriodStart(common::TRecorderImage& image, const common::TRecorderImage& start);

// "РП от " + reading date + "  РП №" + serial, with "." made "_" and ":" removed; characters that
// cannot stand in a file name become "_".
QString ProposedSaveName(const QString& readingDateText, const QString& serialText);

} // namespace nrv
