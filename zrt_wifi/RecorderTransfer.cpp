/*
 * Moves a recorder image between the device, the program's memory and data files, and zeroes
 * recorder blocks in the device. A read-out probes the device, collects blocks and pages in a
 * scratch image, then copies that to the caller's image and saves it to a file. Writing and
 * erasing share one loop and differ in where the bytes come from and which block is first. Blocks
 * in both directions pass through TransferBlockShown, which reports progress in words and, on
 * giving up, restores the window and disconnects. ReadRecorder, WriteRecorder and
 * EraseRecorderBlocks take LinkBusy before touching the link and hold it until they return.
 */
#include "zrt_wifi/RecorderTransfer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <array>
#include <chrono>
#include <thread>

#include "platform/AppPaths.h"
#include "platform/Delay.h"
#include "platform/Dialogs.h"
#include "platform/LinkBusy.h"
#include "platform/Shell.h"
#include "platform/SystemErrors.h"
#include "platform/TcpClient.h"
#include "platform/Text1251.h"
#include "windows/MainWindowLink.h"
#include "zrt_wifi/MainWindow.h"

namespace
{
// Where the system's own words of a failed file go.
Q_LOGGING_CATEGORY(lcReadout, "zrt.readout", QtWarningMsg)
} // namespace

namespace zrt
{

namespace
{

const QString kConnectedStatus = QStringLiteral("Статус: ПОДКЛЮЧЕНО");
const QString kLinkBrokenText = QStringLiteral("Нарушена линия связи!");

// Control characters and the punctuation Windows does not allow in file names; both slashes are
// included, so a serial cannot introduce a folder into the path.
bool refusedInFileName(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("/\\:*?\"<>|").contains(c);
}

// The space and everything below it count as blank, so NUL padding of a fixed-length field goes
// the same way as spaces, tabs and line ends.
bool trimmedAway(QChar c)
{
    return c.unicode() <= 0x20 || c.unicode() == 0x7F;
}

// Whatever way a transfer ends, the window gets its controls back; a block given up restores them
// itself, so doing it again is harmless.
class ControlsBack
{
public:
    explicit ControlsBack(windows::MainWindowLink& window) : window_(window) {}
    ~ControlsBack()
    {
        window_.setProgressVisible(false);
        window_.setReadButtonEnabled(true);
        window_.setPanelEnabled(true);
    }
    // A copy would run the destructor a second time and could enable the controls while the
    // transfer is still going on.
    ControlsBack(const ControlsBack&) = delete;
    ControlsBack& operator=(const ControlsBack&) = delete;

private:
    // Held by reference, so the window must outlive the guard.
    windows::MainWindowLink& window_;
};

// The order matters: the socket is asked last, and only for a device already reported ready and
// compatible.
bool compatibleDeviceOnLine(windows::MainWindowLink& window)
{
    return window.deviceReady() && window.compatible() && window.client().Connected();
}

// The bar is reset before it is shown, so it does not appear with the position of an earlier
// transfer.
void startTransfer(windows::MainWindowLink& window, int blocks)
{
    window.setProgress(0, blocks);
    window.setProgressVisible(true);
    window.setPanelEnabled(false);
}

// For the successful end only: it replaces the last block's status with the connected one. After a
// failure the status is left to TransferBlockShown and the disconnect it runs.
void finishTransfer(windows::MainWindowLink& window)
{
    window.setProgressVisible(false);
    window.setPanelEnabled(true);
    window.setStatus(kConnectedStatus);
}

// Writes one block or page per device block, moving on only when the device accepted it, so that a
// retried block carries the same bytes. data(n, page) gives the bytes of block n or of page n.
template <class Source>
bool writeAll(windows::MainWindowLink& window, const device::LinkSettings& settings, const QString& statusWord,
              int firstBlock, int total, Source data)
{
    // The bar ends exactly full only if total equals kParamBlockCount - firstBlock +
    // kOperativePageCount, so a caller that changes its first block must change its total too.
    int done = 0;
    for (int k = firstBlock; k < device::kParamBlockCount; ++k) {
        if (!TransferBlockShown(window, device::TransferDirection::Write, k, data(k, false), statusWord, settings))
            return false;
        window.setProgress(++done, total);
    }
    // Pages are counted from 0 for the data source but from kFirstPageBlock for the device: page 2
    // goes out as block kFirstPageBlock + 2. All pages are written whatever firstBlock was.
    for (int p = 0; p < device::kOperativePageCount; ++p) {
        if (!TransferBlockShown(window, device::TransferDirection::Write, device::kFirstPageBlock + p,
                                data(p, true), statusWord, settings))
            return false;
        window.setProgress(++done, total);
    }
    return true;
}

// The device's pause after a block of the read-out, counted from the good reply. The window's work
// (progress, pending messages, the repaint among them) is done first and the pause ends at its
// deadline, so that this work falls inside the pause instead of adding to it.
void pauseAfterBlock(std::chrono::steady_clock::time_point replyAt, int ms)
{
    // With a pause of 50 ms and 30 ms spent on window work since the reply, about 20 ms remain to
    // sleep. Pending messages are handled here, so user actions can arrive in mid-transfer; the
    // disabled panel and LinkBusy hold them off.
    platform::ProcessMessages();
    platform::SleepUntil(replyAt + std::chrono::milliseconds(ms));
}

} // namespace

// Builds the status line for one attempt. A good block shows its number after the caller's word; a
// failed one shows the count of failures, so a second CRC error reads "Статус: ОШИБКА CRC-2". An
// empty string means that the status on the screen should stay as it is, which is the case for a
// reply about the wrong block.
QString TransferStatusText(const device::BlockReport& report, const QString& statusWord)
{
    const QString count = QString::number(report.failedAttempts);
    switch (report.attempt) {
    case device::BlockAttempt::Done:
        return QStringLiteral("Статус: ") + statusWord + QString::number(report.block);
    case device::BlockAttempt::BadCrc:
        return QStringLiteral("Статус: ОШИБКА CRC-") + count;
    case device::BlockAttempt::WrongBlock:
        return {};
    case device::BlockAttempt::WriteRefused:
        return QStringLiteral("Статус: ОШИБКА WR") + count;
    case device::BlockAttempt::LinkError:
        return QStringLiteral("Статус: ОШИБКИ-") + count;
    }
    // Reached only by a value outside the listed cases. Without a default label the compiler can
    // warn when a new enumerator is not handled above.
    return {};
}

// Transfers one block and keeps the user informed. When it returns false the message has been
// shown, the controls are back and the disconnect has been run, so callers just unwind and must
// not send anything more.
bool TransferBlockShown(windows::MainWindowLink& window, device::TransferDirection direction, int deviceBlock,
                        std::span<std::uint8_t> data, const QString& statusWord,
                        const device::LinkSettings& settings, std::chrono::steady_clock::time_point* receivedAt)
{
    const device::TransferResult result = device::TransferBlock(
        window.client(), direction, deviceBlock, data,
        [&](const device::BlockReport& r) {
            const QString text = TransferStatusText(r, statusWord);
            if (!text.isEmpty())
                window.setStatus(text);
        },
        settings);
    // Filled in before the outcome is checked, so the time is meaningful to the caller only when
    // the function returns true.
    if (receivedAt)
        *receivedAt = result.receivedAt;
    if (result.done())
        return true;
    platform::ShowMessage(kLinkBrokenText);
    window.setReadButtonEnabled(true);
    window.setPanelEnabled(true);
    window.setProgressVisible(false);
    window.runDisconnect();
    return false;
}

// Takes the serial number out of the image as text: a fixed-length CP1251 field with blanks cut
// from both ends. Two spaces, 0123 and NUL padding give "0123"; blanks inside the number are kept.
QString RecorderSerial(const records::TRecorderImage& image)
{
    QString serial =
        platform::FromCp1251(image.data() + records::kSerialNumberOffset, sizeof(records::TIdentBlock::RegNum));
    qsizetype begin = 0;
    qsizetype end = serial.size();
    // For a field of nothing but blanks begin runs up to end, the second loop does not start and
    // the result is an empty string.
    while (begin < end && trimmedAway(serial[begin]))
        ++begin;
    while (end > begin && trimmedAway(serial[end - 1]))
        --end;
    return serial.mid(begin, end - begin);
}

// Replaces characters one for one, so the length is kept: "12/34:5" becomes "12_34_5". Different
// serials can therefore end up with the same safe text.
QString FileNameSafe(const QString& text)
{
    QString safe = text;
    for (QChar& c : safe) {
        if (refusedInFileName(c))
            c = QLatin1Char('_');
    }
    // An empty text would leave a gap in the name, and the dot names mean the current and the
    // parent folder.
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String(".."))
        return QStringLiteral("_");
    return safe;
}

// The time is written with a dot because a colon is not allowed in file names. It goes down to the
// minute, so a second save for the same serial within that minute gets the same name and replaces
// the first file.
QString DataFileName(const QString& serial, const QDateTime& when)
{
    return QStringLiteral("РП ЗРТ-4.750 №") + FileNameSafe(serial) + QStringLiteral(" файл данных от ") +
           when.toString(QStringLiteral("dd.MM.yyyy hh.mm")) + kDataFileSuffix;
}

QString DataFilesDir()
{
    return platform::AppPaths::DataDir(kDataFilesFolder);
}

// Returns a reference to the one stored clock, so assigning to the result changes the time source
// for later file names. An empty function must not be assigned: calling it throws.
std::function<QDateTime()>& DataFileClock()
{
    static std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    return clock;
}

bool SaveImageFile(const QString& path, const records::TRecorderImage& image, QString* reason)
{
    // QSaveFile writes a temporary file beside the target and renames it over the target on commit:
    // a failure on the way never leaves a partial file, nor destroys an older file of that name.
    QSaveFile file(path);
    // With the fallback off, open fails where no temporary file can be created, instead of writing
    // straight into the target.
    file.setDirectWriteFallback(false);
    auto fail = [&](const QString& why) {
        if (reason)
            *reason = why;
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(platform::FileErrorText(lcReadout(), file));
    const auto size = static_cast<qint64>(records::kImageSize);
    // A short count and the -1 of an error both fail this comparison.
    if (file.write(reinterpret_cast<const char*>(image.data()), size) != size)
        return fail(platform::FileErrorText(lcReadout(), file));
    // Buffered data may reach the disk only now, so a full disk can show up here although write
    // succeeded.
    if (!file.commit())
        return fail(platform::FileErrorText(lcReadout(), file));
    return true;
}

// Accepts a file of exactly kImageSize bytes; the content is not examined. The caller's image is
// changed only after the checks have passed, and reason may be null.
bool LoadUploadFile(const QString& path, records::TRecorderImage& image, QString* reason)
{
    auto fail = [&](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(platform::FileErrorText(lcReadout(), file));
    // One byte more than an image, so that a longer file shows itself even where size() cannot tell.
    const QByteArray bytes = file.read(static_cast<qint64>(records::kImageSize) + 1);
    // read returns the bytes it got even after an error, so the error is checked first; otherwise
    // a failed disk would be reported as a file of the wrong size.
    if (file.error() != QFileDevice::NoError)
        return fail(platform::FileErrorText(lcReadout(), file));
    if (bytes.size() != static_cast<qsizetype>(records::kImageSize))
        return fail(QStringLiteral("размер файла данных регистратора должен быть ровно %1 байт")
                        .arg(records::kImageSize));
    image.fromBytes(bytes);
    return true;
}

// Reads the whole recorder. Early refusals return the result with its default outcome; later exits
// set their own. The path is filled in before saving, so it is also present when the save failed.
ReadoutResult ReadRecorder(windows::MainWindowLink& window, records::TRecorderImage& image,
                           const ReadoutSettings& settings)
{
    ReadoutResult result;
    if (!window.deviceReady())
        return result;
    platform::LinkBusy busy;
    if (!busy)
        return result;
    if (!window.compatible()) {
        platform::ShowMessage(kNoCompatibleDeviceText);
        return result;
    }

    window.setProgress(0, kReadoutBlocks);
    QByteArray probe;
    try {
        probe = device::ShortCommand(window.client(), device::ProbeRequest(), device::kAckSize);
    } catch (const platform::LinkError&) {
        // Nothing has been disabled yet; the link's own events close a connection that is gone.
        platform::ShowMessage(kLinkBrokenText);
        return result;
    }
    // A reply arrived but was not an acceptance: the link works, so the connection is kept and the
    // outcome is NotReady.
    if (!device::AckAccepted(probe)) {
        platform::ShowMessage(kDeviceNotReadyText);
        result.outcome = TransferOutcome::NotReady;
        return result;
    }

    platform::Delay(settings.probeSettleMs);
    // Created before the controls are disabled, so every return below this point gives them back.
    ControlsBack controlsBack(window);
    startTransfer(window, kReadoutBlocks);

    // The blocks go into a scratch image: only a read-out in which every block was good reaches the
    // program's image and a file. The bytes past the operative area are no recorder's: they stay zero.
    records::TRecorderImage scratch;
    int done = 0;
    // The pause follows the last page as well, and is measured from the time of the reply, not
    // from the end of the progress update.
    auto readOne = [&](int deviceBlock, std::span<std::uint8_t> target) {
        std::chrono::steady_clock::time_point receivedAt;
        if (!TransferBlockShown(window, device::TransferDirection::Read, deviceBlock, target, kStatusWordRead,
                                settings.link, &receivedAt))
            return false;
        window.setProgress(++done, kReadoutBlocks);
        pauseAfterBlock(receivedAt, settings.blockPauseMs);
        return true;
    };
    for (int k = 0; k < device::kParamBlockCount; ++k) {
        if (!readOne(k, scratch.block(k))) {
            result.outcome = TransferOutcome::GivenUp;
            return result;
        }
    }
    for (int p = 0; p < device::kOperativePageCount; ++p) {
        if (!readOne(device::kFirstPageBlock + p, scratch.page(p))) {
            result.outcome = TransferOutcome::GivenUp;
            return result;
        }
    }
    window.setProgressVisible(false);
    // Done before saving: if the file cannot be written, the program still holds the complete new
    // image.
    image = scratch;

    const QString dir = DataFilesDir();
    result.path = QDir(dir).filePath(DataFileName(RecorderSerial(scratch), DataFileClock()()));
    QString reason;
    if (!SaveImageFile(result.path, scratch, &reason)) {
        window.setStatus(kConnectedStatus);
        platform::ShowMessage(QStringLiteral("Не удалось записать файл данных ") +
                              QDir::toNativeSeparators(result.path) + QStringLiteral(": ") + reason);
        result.outcome = TransferOutcome::SaveFailed;
        return result;
    }
    // Opens the folder rather than the file. A failure here only shows a message; the data is
    // already saved and the outcome is still Done.
    platform::OpenDocument(dir, nullptr, [](const QString& why) {
        platform::ShowMessage(QStringLiteral("Папка файлов данных не открыта.\n") + why);
    });
    window.setReadButtonEnabled(true);
    window.setPanelEnabled(true);
    window.trace(QStringLiteral("WiFiReadRegistr"));
    window.setStatus(kConnectedStatus);
    result.outcome = TransferOutcome::Done;
    return result;
}

// Sends the image as it stands, block by block from the caller's memory, so it must not change
// during the call. Blocks accepted before a give-up stay written in the device; nothing here rolls
// them back.
TransferOutcome WriteRecorder(windows::MainWindowLink& window, records::TRecorderImage& image,
                              const ReadoutSettings& settings)
{
    platform::LinkBusy busy;
    if (!busy)
        return TransferOutcome::Refused;
    if (!compatibleDeviceOnLine(window)) {
        platform::ShowMessage(kNoCompatibleDeviceText);
        return TransferOutcome::Refused;
    }
    ControlsBack controlsBack(window);
    startTransfer(window, kReadoutBlocks);
    const bool sent = writeAll(window, settings.link, kStatusWordWrite, 0, kReadoutBlocks,
                               [&](int n, bool page) { return page ? image.page(n) : image.block(n); });
    if (!sent)
        return TransferOutcome::GivenUp;
    finishTransfer(window);
    return TransferOutcome::Done;
}

// Erasing is writing zeros: parameter blocks from kFirstErasedBlock on and all operative pages.
// Blocks before kFirstErasedBlock are not touched.
TransferOutcome EraseRecorderBlocks(windows::MainWindowLink& window, const ReadoutSettings& settings)
{
    platform::LinkBusy busy;
    if (!busy)
        return TransferOutcome::Refused;
    if (!compatibleDeviceOnLine(window)) {
        platform::ShowMessage(kNoCompatibleDeviceText);
        return TransferOutcome::Refused;
    }
    ControlsBack controlsBack(window);
    startTransfer(window, kEraseBlocks);
    // One zero block and one zero page serve for all writes, which is why the source below ignores
    // the index.
    std::array<std::uint8_t, device::kBlockDataSize> zeroBlock{};
    std::array<std::uint8_t, device::kPageDataSize> zeroPage{};
    const bool sent =
        writeAll(window, settings.link, kStatusWordErase, kFirstErasedBlock, kEraseBlocks,
                 [&](int, bool page) {
                     return page ? std::span<std::uint8_t>(zeroPage) : std::span<std::uint8_t>(zeroBlock);
                 });
    if (!sent)
        return TransferOutcome::GivenUp;
    finishTransfer(window);
    return TransferOutcome::Done;
}

void MainWindow::readRecorder()
{
    ReadRecorder(*this, recorderImage_, transferSettings);
}

void MainWindow::uploadDataFile()
{
    // This only asks whether the link is in use and does not take it; WriteRecorder takes it and
    // repeats the device check, since the connection can change while the file dialog is open.
    if (platform::LinkBusy::held())
        return;
    if (!compatibleDeviceOnLine(*this)) {
        platform::ShowMessage(kNoCompatibleDeviceText);
        return;
    }
    const QString path = platform::dialogs().openFileName(QString(), kDataFileFilter, DataFilesDir());
    if (path.isEmpty())
        return;
    records::TRecorderImage loaded;
    QString reason;
    if (!LoadUploadFile(path, loaded, &reason)) {
        platform::ShowMessage(QStringLiteral("Файл ") + QDir::toNativeSeparators(path) +
                              QStringLiteral(" не может быть записан в прибор: ") + reason);
        return;
    }
    // From here the program's image is the loaded file, even if the write that follows fails.
    recorderImage_ = loaded;
    WriteRecorder(*this, recorderImage_, transferSettings);
}

void MainWindow::eraseRecorder()
{
    if (platform::LinkBusy::held())
        return;
    if (!compatibleDeviceOnLine(*this)) {
        platform::ShowMessage(kNoCompatibleDeviceText);
        return;
    }
    // Any answer but Yes, closing the box included, leaves the device alone. EraseRecorderBlocks
    // checks the device again after the question.
    if (platform::MessageBox(kEraseQuestion, QStringLiteral("Внимание!"), platform::MsgButtons::YesNo,
                             platform::MsgIcon::Information) != platform::MsgResult::Yes)
        return;
    EraseRecorderBlocks(*this, transferSettings);
}

} // namespace zrt
