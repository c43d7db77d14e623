/*
 * Finds or makes a temporary folder that belongs to the current user and gives group and others no
 * access. The fixed path, built from the program name and the user id, is tried first; a uniquely
 * named folder is the fallback, remembered and checked again on later calls.
 */
#include "platform/PrivateFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AppPaths.h"

namespace platform
{

namespace
{

bool OwnPrivateFolder(const QByteArray& path)
{
    struct stat st {};
    // lstat examines the path itself, so a symbolic link fails S_ISDIR below instead of being
    // judged by its target.
    if (::lstat(path.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

QString Reason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

QString PrivateTempFolder(QString* error)
{
    static QString madeBefore; // a unique folder made in this run, used again while it stays ours
    if (!madeBefore.isEmpty() && OwnPrivateFolder(QFile::encodeName(madeBefore)))
        return madeBefore;

    const QString base = QDir::tempPath();
    const QString name = AppPaths::ExeName() + QStringLiteral("-") + QString::number(::getuid());
    const QString path = QDir(base).filePath(name);
    const QByteArray native = QFile::encodeName(path);
    // EEXIST is no failure here: OwnPrivateFolder decides whether the existing entry may be used.
    if (::mkdir(native.constData(), 0700) == 0 || errno == EEXIST) {
        if (OwnPrivateFolder(native))
            return path;
    }
    QByteArray pattern = QFile::encodeName(path + QStringLiteral("-XXXXXX"));
    // mkdtemp writes the chosen name into pattern, which is why it is read back from there.
    if (::mkdtemp(pattern.data()) != nullptr) {
        madeBefore = QFile::decodeName(pattern);
        return madeBefore;
    }
    if (error)
        *error = QStringLiteral("Не удалось создать папку для временных файлов в %1: %2")
                     .arg(QDir::toNativeSeparators(base), Reason());
    return QString();
}

} // namespace platform
