/*
 * Works out the program's file locations from the folder and name of the running executable. One
 * cached verdict, whether that folder is writable, decides between it and the per-user locations
 * for both settings and data. The defaults INI is the exception: its path is beside the executable
 * in either case. The overrides replace the inputs of that decision, and each clears the verdict.
 */
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <optional>
#include <unistd.h>
#include <utility>

namespace platform
{

namespace
{

QString overrideDir;
QString overrideName;
std::optional<bool> exeDirWritable; // decided once, so the files never move during a run
std::function<bool(const QString&)> writableCheck;

QString RealExePath()
{
    // applicationFilePath needs the application object; before it exists, the /proc link of the
    // running process is read instead.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

bool ExeDirWritable()
{
    if (!exeDirWritable) {
        if (writableCheck) {
            exeDirWritable = writableCheck(AppPaths::ExeDir());
        } else {
            const QByteArray dir = QFile::encodeName(AppPaths::ExeDir());
            // Creating a file in a folder takes search permission as well as write permission,
            // hence both flags.
            exeDirWritable = ::access(dir.constData(), W_OK | X_OK) == 0;
        }
    }
    return *exeDirWritable;
}

QString PerUserDir(QStandardPaths::StandardLocation location)
{
    const QString dir = QStandardPaths::writableLocation(location);
    // The folder may not exist on a first run, so it is created before its path is handed out.
    QDir().mkpath(dir);
    return dir;
}

} // namespace

QString AppPaths::ExeDir()
{
    if (!overrideDir.isEmpty())
        return overrideDir;
    return QFileInfo(RealExePath()).absolutePath();
}

QString AppPaths::ExeName()
{
    if (!overrideName.isEmpty())
        return overrideName;
    return QFileInfo(RealExePath()).fileName();
}

QString AppPaths::ExePath()
{
    return QDir(ExeDir()).filePath(ExeName());
}

QString AppPaths::ConfigDir()
{
    return ExeDirWritable() ? ExeDir() : PerUserDir(QStandardPaths::AppConfigLocation);
}

QString AppPaths::IniPath()
{
    return QDir(ConfigDir()).filePath(ExeName() + QStringLiteral(".INI"));
}

QString AppPaths::DefaultsIniPath()
{
    return QDir(ExeDir()).filePath(ExeName() + QStringLiteral(".defaults.INI"));
}

QString AppPaths::WritableDir()
{
    return ExeDirWritable() ? ExeDir() : PerUserDir(QStandardPaths::AppDataLocation);
}

QString AppPaths::DataDir(const QString& name)
{
    const QString dir = QDir(WritableDir()).filePath(name);
    QDir().mkpath(dir);
    return dir;
}

bool AppPaths::BesideExecutable()
{
    return ExeDirWritable();
}

void AppPaths::OverrideExe(const QString& dir, const QString& name)
{
    overrideDir = dir;
    overrideName = name;
    // A verdict reached for the previous folder need not hold for the new one.
    exeDirWritable.reset();
}

void AppPaths::OverrideWritableCheck(std::function<bool(const QString& dir)> check)
{
    writableCheck = std::move(check);
    exeDirWritable.reset();
}

} // namespace platform
