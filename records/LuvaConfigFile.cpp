/*
 * Keeps one configuration image in memory and moves it between records and disk. To save, Compose
 * places the records and Save writes the image; to load, Load reads, checks and fills the buffer,
 * after which the getters return copies of the records. Failures leave as exceptions whose text
 * joins the action, the path and the reason, and a refused file has its own derived type so a
 * caller can tell it from a read error.
 */
#include "records/LuvaConfigFile.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <algorithm>
#include <cstring>

#include "platform/SystemErrors.h"
#include "platform/Text1251.h"
#include "records/RecordBytes.h"

namespace
{
// Where the system's own words of a failed file go.
Q_LOGGING_CATEGORY(lcConfigFile, "records.luvaconfig", QtWarningMsg)
} // namespace

namespace records
{

namespace
{

// A serial number from the device may hold anything; nothing of it may leave the folder or upset the
// file system.
QString fileNamePart(QString text)
{
    // Works on its own copy of the text and swaps one character for one, so the length stays the
    // same: "12/3:4" becomes "12_3_4".
    for (QChar& c : text) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F ||
            QStringLiteral(":*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    // These two names pass the character test above but mean the current and the parent folder, so
    // their dots are replaced as well.
    if (text == QLatin1String(".") || text == QLatin1String(".."))
        text.fill(QLatin1Char('_'));
    return text;
}

// A count of bytes as Russian says it: "2 байта", but "5 байт", "12 байт" and "21 байт".
QString byteCount(qsizetype count)
{
    // The last digit picks the form, except for 12 to 14: 22 gives last 2 and lastTwo 22, so few
    // is true, while 112 gives lastTwo 12 and few is false.
    const qsizetype lastTwo = count % 100;
    const qsizetype last = count % 10;
    const bool few = last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14);
    return QString::number(count) + (few ? QStringLiteral(" байта") : QStringLiteral(" байт"));
}

LuvaConfigFileError fileError(const QString& what, const QString& path, const QString& why)
{
    return LuvaConfigFileError(
        (what + QStringLiteral(" ") + path + QStringLiteral(": ") + why).toStdString());
}

} // namespace

LuvaConfigBuffer::LuvaConfigBuffer() = default;

void LuvaConfigBuffer::Compose(const TLuvaNormir& normir, const TLuvaSettings& settings,
                               const TLuvaIdent& ident)
{
    // The settings go to both places, so the two copies agree after each call. Nothing from offset
    // 496 on is touched, which is how the tail of a loaded file survives.
    WriteRecord(bytes_.data() + offsetof(TLuvaConfigFile, Normir), normir);
    WriteRecord(bytes_.data() + offsetof(TLuvaConfigFile, SettingsCopy), settings);
    WriteRecord(bytes_.data() + offsetof(TLuvaConfigFile, Settings), settings);
    WriteRecord(bytes_.data() + offsetof(TLuvaConfigFile, Ident), ident);
}

void LuvaConfigBuffer::Fill(const QByteArray& fileBytes)
{
    // Cleared before the copy so that a shorter file does not keep the tail of the one before: a
    // 496-byte file leaves bytes 496 to 2047 zero.
    bytes_.fill(0);
    std::memcpy(bytes_.data(), fileBytes.constData(),
                static_cast<std::size_t>(std::min(fileBytes.size(), kLuvaConfigFileSize)));
}

TLuvaNormir LuvaConfigBuffer::Normir() const
{
    return ReadRecord<TLuvaNormir>(bytes_.data() + offsetof(TLuvaConfigFile, Normir));
}

TLuvaSettings LuvaConfigBuffer::Settings() const
{
    return ReadRecord<TLuvaSettings>(bytes_.data() + offsetof(TLuvaConfigFile, Settings));
}

TLuvaIdent LuvaConfigBuffer::Ident() const
{
    return ReadRecord<TLuvaIdent>(bytes_.data() + offsetof(TLuvaConfigFile, Ident));
}

QByteArray LuvaConfigBuffer::Bytes() const
{
    return QByteArray(reinterpret_cast<const char*>(bytes_.data()), kLuvaConfigFileSize);
}

void LuvaConfigBuffer::Save(const QString& path) const
{
    // QSaveFile writes to a temporary file, so an existing file at path stays intact until commit;
    // leaving by an exception before that discards the new data.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw fileError(QStringLiteral("Не удалось создать файл"), path,
                        platform::FileErrorText(lcConfigFile(), file));
    // Requested before the first write, so the content does not go in ahead of the narrower
    // permissions.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(Bytes()) != kLuvaConfigFileSize) {
        // The reason is taken before cancelWriting, while the file object still describes the
        // failed write.
        const QString why = platform::FileErrorText(lcConfigFile(), file);
        file.cancelWriting();
        throw fileError(QStringLiteral("Не удалось записать файл"), path, why);
    }
    if (!file.commit())
        throw fileError(QStringLiteral("Не удалось записать файл"), path,
                        platform::FileErrorText(lcConfigFile(), file));
}

void LuvaConfigBuffer::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw fileError(QStringLiteral("Не удалось открыть файл"), path,
                        platform::FileErrorText(lcConfigFile(), file));
    // An empty result can mean an empty file or a failed read, so error() is asked next. Bytes
    // past 2048 are not read.
    const QByteArray bytes = file.read(kLuvaConfigFileSize);
    if (file.error() != QFileDevice::NoError)
        throw fileError(QStringLiteral("Не удалось прочитать файл"), path,
                        platform::FileErrorText(lcConfigFile(), file));
    // Checked before Fill, so a refused file leaves the buffer unchanged.
    if (const QString problem = LuvaConfigFileProblem(bytes); !problem.isEmpty())
        throw LuvaConfigFileRefused((QStringLiteral("Файл конфигурации не загружен: ") + path +
                                     QStringLiteral("\n") + problem + QLatin1Char('.'))
                                        .toStdString());
    Fill(bytes);
}

QString LuvaConfigFileProblem(const QByteArray& fileBytes)
{
    // Must come before the record is read, as a shorter array could end inside the settings at
    // offset 80. A file of 495 bytes is refused; one of 496 goes on to the settings check.
    if (fileBytes.size() < kLuvaConfigMinimumSize)
        return QStringLiteral("в файле %1, три структуры занимают %2")
            .arg(byteCount(fileBytes.size()), byteCount(kLuvaConfigMinimumSize));
    const TLuvaSettings settings = ReadRecord<TLuvaSettings>(
        reinterpret_cast<const std::uint8_t*>(fileBytes.constData()) + offsetof(TLuvaConfigFile, Settings));
    return LuvaSettingsProblem(settings);
}

QString LuvaConfigFileName(const TLuvaIdent& ident, const QDateTime& now)
{
    const QString serial = platform::ReadFixedText(ident.RegNum, sizeof ident.RegNum);
    // In Qt's format mm is minutes and MM the month. Dots stand between hours and minutes because
    // a colon is not allowed in Windows file names.
    return QStringLiteral("Configfile_") + fileNamePart(serial) +
           now.toString(QStringLiteral(" hh.mm_dd.MM.yyyy")) + QStringLiteral(".wcf");
}

} // namespace records
