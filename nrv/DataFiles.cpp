/*
 * Moves recorder images between memory and disk and reduces an image to the counts of one period.
 * The file functions return false and fill the error text when a step fails. SameRecorder tells
 * whether a start image fits the current one; SubtractPeriodStart does not check this itself and
 * changes the current image in place, so a second call with the same start would subtract it
 * again.
 */
#include "nrv/DataFiles.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <algorithm>
#include <cstring>

#include "platform/SystemErrors.h"

namespace
{
// Where the system's own words of a failed file go.
Q_LOGGING_CATEGORY(lcDataFiles, "nrv.datafiles", QtWarningMsg)
} // namespace

namespace nrv
{

using records::TRecorderImage;

bool HasDataFileExtension(const QString& path)
{
    // A point in a folder name is no extension: "a.b/file" gives ".B/FILE", which does not match.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    return path.mid(dot).toUpper() == QLatin1String(".NRV2");
}

bool HasDataVersion(const TRecorderImage& image)
{
    return image.hasCurrentDataVersion();
}

bool ReadDataFile(const QString& path, TRecorderImage& image, QString& error, qint64* bytesRead)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Не удалось открыть файл \"%1\": %2")
                    .arg(path, platform::FileErrorText(lcDataFiles(), file));
        return false;
    }
    const QByteArray bytes = file.read(static_cast<qint64>(TRecorderImage::size()));
    // An empty file and a failed read can both give an empty array, so the file's error state
    // decides. The image is filled only after this check.
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("Не удалось прочитать файл \"%1\": %2")
                    .arg(path, platform::FileErrorText(lcDataFiles(), file));
        return false;
    }
    image.fromBytes(bytes);
    if (bytesRead)
        *bytesRead = bytes.size();
    return true;
}

bool WriteDataFile(const QString& path, const TRecorderImage& image, QString& error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("Не удалось создать файл \"%1\": %2")
                    .arg(path, platform::FileErrorText(lcDataFiles(), file));
        return false;
    }
    const auto size = static_cast<qint64>(TRecorderImage::size());
    // The commit is tried only when every byte was accepted. Without it the temporary file is
    // discarded and an existing file at the path stays as it was.
    if (file.write(reinterpret_cast<const char*>(image.data()), size) != size || !file.commit()) {
        error = QStringLiteral("Не удалось записать файл \"%1\": %2")
                    .arg(path, platform::FileErrorText(lcDataFiles(), file));
        return false;
    }
    return true;
}

double ReadingDateTime(const TRecorderImage& image)
{
    return image.get<records::TRPTime>(kReadingDateOffset).ToDateTime();
}

bool SameRecorder(const TRecorderImage& current, const TRecorderImage& start)
{
    // The identification is compared first, so the dates, whose decoding can throw, are read only
    // when it matches.
    if (std::memcmp(current.data() + kIdentOffset, start.data() + kIdentOffset, kIdentSize) != 0)
        return false;
    return ReadingDateTime(current) > ReadingDateTime(start);
}

void SubtractPeriodStart(TRecorderImage& image, const TRecorderImage& start)
{
    // Unsigned subtraction wraps, so a counter that passed its upper end still gives the right
    // difference: 5 - 4294967294 is 7.
    for (const std::size_t at : {kWorkTimeOffset, kTripCountOffset})
        image.put<std::uint32_t>(at, image.get<std::uint32_t>(at) - start.get<std::uint32_t>(at));
    image.put<float>(kCraneLoadOffset,
                     image.get<float>(kCraneLoadOffset) - start.get<float>(kCraneLoadOffset));

    // Counts are signed; the difference is taken modulo 2^32 so that no overflow is undefined.
    for (std::size_t i = 0; i < records::kLoadDistributionRows * records::kDistributionBins; ++i) {
        const std::size_t at = records::kLoadDistributionOffset + 4 * i;
        image.put<std::uint32_t>(at, image.get<std::uint32_t>(at) - start.get<std::uint32_t>(at));
    }

    // Compares the same slot in both images. A slot whose bytes changed since the start is kept,
    // and a blanked one keeps its place, so the other records do not move.
    const auto blankRepeated = [&](std::size_t ring, int count) {
        for (int r = 0; r < count; ++r) {
            std::uint8_t* rec = image.data() + ring + kCycleRecordSize * static_cast<std::size_t>(r);
            const std::uint8_t* old = start.data() + ring + kCycleRecordSize * static_cast<std::size_t>(r);
            if (std::memcmp(rec, old, kCycleRecordSize) == 0)
                std::memset(rec, 0, kCycleRecordSize);
        }
    };
    blankRepeated(records::kCycleRingOffset, records::kCycleRingSlots);
    blankRepeated(records::kTripRingOffset, records::kTripRingSlots);
}

QString ProposedSaveName(const QString& readingDateText, const QString& serialText)
{
    // The replacements below run over the whole name, serial included: a serial "A.1" becomes
    // "A_1". No extension is added here, so the caller gets a name without one.
    QString name = QStringLiteral("РП от ") + readingDateText + QStringLiteral("  РП №") + serialText;
    name.replace(QLatin1Char('.'), QLatin1Char('_'));
    name.remove(QLatin1Char(':'));
    // The serial comes from the recorder: nothing in it may leave the folder or upset the file system.
    for (QChar& c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F ||
            QStringLiteral("*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    return name;
}

} // namespace nrv
