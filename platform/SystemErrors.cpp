/*
 * Puts known English error phrases into Russian by running the text through a fixed phrase table.
 * The overloads build on each other: a file's name and error go to the logging one, which writes
 * the untouched text to the log and returns the translated one.
 */
#include "platform/SystemErrors.h"

#include <QFileDevice>
#include <QLoggingCategory>
#include <array>
#include <utility>

namespace platform
{

namespace
{

// strerror's texts as glibc gives them under the C locale, the texts Qt gives in English when no
// translation holds them, and the shell's "not found"; longer texts before the shorter ones they hold.
const std::array<std::pair<const char*, const char*>, 19> kTexts = {{
    {"Input/output error", "ошибка ввода-вывода"},
    {"No such file or directory", "файл или каталог не существует"},
    {"No such device or address", "устройство не найдено"},
    {"No such device", "устройство не найдено"},
    {"Permission denied", "доступ запрещён"},
    {"Operation not permitted", "операция не разрешена"},
    {"Access denied", "доступ запрещён"},
    {"No space left on device", "нет свободного места на устройстве"},
    {"Disk quota exceeded", "превышена дисковая квота"},
    {"Read-only file system", "файловая система доступна только для чтения"},
    {"Device or resource busy", "устройство или ресурс заняты"},
    {"Resource temporarily unavailable", "ресурс временно недоступен"},
    {"Inappropriate ioctl for device", "устройство не поддерживает эту операцию"},
    {"Bad file descriptor", "устройство или файл не открыты"},
    {"Broken pipe", "канал закрыт"},
    {"Is a directory", "это каталог"},
    {"Too many open files", "слишком много открытых файлов"},
    {"Unknown error", "неизвестная ошибка"},
    {"not found", "не найдено"},
}};

} // namespace

QString RussianSystemText(const QString& systemText)
{
    QString text = systemText;
    // Order matters: "No such device or address" is tried before "No such device", which would
    // otherwise leave " or address" behind in English. The Russian texts hold no Latin letters, so
    // no later entry matches inside a replacement.
    for (const auto& [english, russian] : kTexts)
        text.replace(QLatin1String(english), QString::fromUtf8(russian), Qt::CaseInsensitive);
    return text;
}

QString RussianSystemText(const QLoggingCategory& category, const QString& what, const QString& systemText)
{
    // `what` goes only to the log, not into the returned text; noquote keeps paths free of added
    // quotes and escapes.
    qCWarning(category).noquote() << what << ":" << systemText;
    return RussianSystemText(systemText);
}

QString FileErrorText(const QLoggingCategory& category, const QFileDevice& file)
{
    // Call before further operations on the file, which may reset its error.
    return RussianSystemText(category, file.fileName(), file.errorString());
}

} // namespace platform
