#pragma once
#include <QDateTime>
#include <QString>
#include <chrono>
#include <functional>
#include <span>

#include "device/ZrtLink.h"
#include "records/RecorderImage.h"
#include "windows/MainWindowLink.h"

namespace zrt
{

// The recorder transfers: the read-out of the whole recorder into a data file, the upload of a data
// file into the device and the erase of the recorder's history.

constexpr int kReadoutBlocks = device::kParamBlockCount + device::kOperativePageCount; // 1,412
// Blocks 0 to 7 (normalisations, modes, settings, identification) survive an erase.
constexpr int kFirstErasedBlock = 8;
constexpr int kEraseBlocks = device::kParamBlockCount - kFirstErasedBlock + device::kOperativePageCount;
static_assert(kReadoutBlocks == 1412 && kEraseBlocks == 1404);
constexpr int kProbeSettleMs = 50;      // between the ready probe and the first block
constexpr int kReadoutBlockPauseMs = 2; // after every good block of the read-out: the device needs it

// Waits of the recorder transfers; the main window holds them, and tests shorten them.
struct ReadoutSettings {
    int probeSettleMs = kProbeSettleMs;
    int blockPauseMs = kReadoutBlockPauseMs;
    device::LinkSettings link; // the waits of each block
};

inline const QString kDataFilesFolder = QStringLiteral("Data files");
inline const QString kDataFileFilter = QStringLiteral("Файлы данных (*.nrv2)");
inline const QString kDataFileSuffix = QStringLiteral(".nrv2");

inline const QString kDeviceNotReadyText = QStringLiteral("Прибор не готов! Повторите действие позже.");
inline const QString kNoCompatibleDeviceText =
    QStringLiteral("Нет связи с совместимым прибором: обмен с регистратором невозможен.");
// The words of the status bar that name the transfer under way, followed by the block number.
inline const QString kStatusWordRead = QStringLiteral("ЧТЕНИЕ-");
inline const QString kStatusWordWrite = QStringLiteral("ЗАПИСЬ-");
inline const QString kStatusWordErase = QStringLiteral("СТИРАНИЕ-");

inline const QString kEraseQuestion =
    QStringLiteral("Будет произведена очистка данных регистратора параметров, подтверждаете? ");

// The recorder serial number: the 16 bytes at image offset 1568 as Windows-1251 text, trimmed of
// blanks, zero bytes and other control characters at both ends.
QString RecorderSerial(const records::TRecorderImage& image);
// A device text made fit for a file name: path separators, NUL, control characters and :*?"<>| become
// "_"; an empty text, "." and ".." become "_".
QString FileNameSafe(const QString& text);
// "РП ЗРТ-4.750 №<serial> файл данных от dd.mm.yyyy hh.nn.nrv2", the serial made safe.
QString DataFileName(const QString& serial, const QDateTime& when);
// The folder "Data files" beside the executable (or in the per-user data location), created when
// missing.
QString DataFilesDir();
// The local time that names a new data file; replaceable so that tests can fix it.
std::function<QDateTime()>& DataFileClock();

// Writes the whole image into path through a temporary file in the same folder that replaces the
// target only when complete. False with the reason when it could not.
bool SaveImageFile(const QString& path, const records::TRecorderImage& image, QString* reason);
// Loads a data file meant for the device: it must hold exactly one image. False with the reason
// otherwise; the image is left as it was.
bool LoadUploadFile(const QString& path, records::TRecorderImage& image, QString* reason);

// The status bar text of an attempt on a block of a transfer ("Статус: ЧТЕНИЕ-5", "Статус: ОШИБКА CRC-2"
// ...); a wrong echo changes nothing on the bar, so it has none (empty).
QString TransferStatusText(const device::BlockReport& report, const QString& statusWord);
// One block of a transfer as the main window shows it: the text of every attempt in the status bar,
// and when the link gives up on the block, "Нарушена линия связи!", the controls back and the
// disconnect action. True when the block was done.
// receivedAt, when given, gets the time a read block's frame was in.
bool TransferBlockShown(windows::MainWindowLink& window, device::TransferDirection direction, int deviceBlock,
                        std::span<std::uint8_t> data, const QString& statusWord,
                        const device::LinkSettings& settings = {},
                        std::chrono::steady_clock::time_point* receivedAt = nullptr);

enum class TransferOutcome {
    Refused,    // link busy, no compatible device ready, cancelled: nothing was sent
    NotReady,   // the device answered the ready probe with something other than AA BB
    GivenUp,    // a block failed too often: the user was told and the connection closed
    SaveFailed, // every block was read, the file could not be written
    Done,
};

struct ReadoutResult {
    TransferOutcome outcome = TransferOutcome::Refused;
    QString path; // the file written, or the one that could not be
};

// The read-out: ready probe, every block and page into a scratch image, then the data file. Only a
// complete read-out reaches the file and `image`.
ReadoutResult ReadRecorder(windows::MainWindowLink& window, records::TRecorderImage& image,
                           const ReadoutSettings& settings = {});
// The upload: every block and page of image into the device.
TransferOutcome WriteRecorder(windows::MainWindowLink& window, records::TRecorderImage& image,
                              const ReadoutSettings& settings = {});
// The erase: zeros into blocks 8 to 511 and every page. Asks nothing; the caller has confirmed.
TransferOutcome EraseRecorderBlocks(windows::MainWindowLink& window, const ReadoutSettings& settings = {});

} // namespace zrt
