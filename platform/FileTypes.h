#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace platform
{

// A data-file type that a program opens, registered for the current user the freedesktop way: a
// shared-mime-info package and a desktop entry under XDG_DATA_HOME (~/.local/share when unset).
struct FileTypeRegistration {
    QString extension;   // without the point, e.g. "nrv2"
    QString mimeType;    // e.g. "application/x-nrv2file"
    QString description; // shown by file managers
    QString entryName;   // base name of both files, e.g. "nrv2file"
    QString appName;     // Name= of the desktop entry
    QString exePath;     // the program, started with the file as its only argument
};

struct FileTypeFiles {
    QString mimePackage;  // <data>/mime/packages/<entryName>.xml
    QString desktopEntry; // <data>/applications/<entryName>.desktop
};

// The user's data folder and the two files of a registration.
QString UserDataHome();
FileTypeFiles FileTypePaths(const QString& entryName);

// Contents written for a registration (exposed for tests).
QByteArray MimePackageXml(const FileTypeRegistration& reg);
QByteArray DesktopEntry(const FileTypeRegistration& reg);
// The program path as one argument of a desktop entry's Exec key (quoted and escaped).
QString DesktopExecArgument(const QString& path);

// Writes the files whose content differs from what is on disk, then asks the desktop to refresh its
// caches for the folders that changed. Any failure is ignored: a missing association only means the
// shell cannot open the files by double click. Returns the files that were (re)written.
QStringList RegisterFileType(const FileTypeRegistration& reg);

// Runs a cache tool (program, arguments) without waiting; tests replace it. The default starts the
// tool detached when it is installed.
using CacheRefresher = std::function<void(const QString& program, const QStringList& args)>;
void SetCacheRefresher(CacheRefresher refresher); // empty: the default

} // namespace platform
