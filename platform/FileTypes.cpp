/*
 * Registers a data-file type for the current user by generating a MIME package and a desktop entry
 * and storing both under the user's data folder. RegisterFileType drives the work: each text is
 * built, compared with the file on disk and written only when they differ, and a successful write
 * is followed by the cache tool for that folder. Registering again with unchanged data therefore
 * starts no tool. The tool is run through a replaceable function held for the whole process.
 */
#include "platform/FileTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamWriter>

namespace platform
{

namespace
{

CacheRefresher g_refresher;

void defaultRefresh(const QString& program, const QStringList& args)
{
    const QString exe = QStandardPaths::findExecutable(program);
    if (!exe.isEmpty())
        QProcess::startDetached(exe, args);
}

// The "string" escapes of desktop entry values.
QString escapeValue(const QString& value)
{
    // A raw line break would end the key's line in the entry, and a bare backslash would be read
    // as the start of an escape.
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Writes the file only when its content differs; true when it was written.
bool writeIfChanged(const QString& path, const QByteArray& content)
{
    QFile existing(path);
    // A file that cannot be opened, for example because it does not exist yet, counts as different
    // and is written.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return false;
    existing.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces the target in commit(), which fails if a
    // write before it failed. The old file thus stays whole when the new content cannot be stored,
    // and no separate check of write() is needed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content);
    return file.commit();
}

} // namespace

QString UserDataHome()
{
    const QString env = qEnvironmentVariable("XDG_DATA_HOME");
    // Relative values are invalid and must be ignored.
    if (!env.isEmpty() && QDir::isAbsolutePath(env))
        return QDir::cleanPath(env);
    return QDir::homePath() + QLatin1String("/.local/share");
}

FileTypeFiles FileTypePaths(const QString& entryName)
{
    const QString home = UserDataHome();
    // The order follows the members of FileTypeFiles: the package first, then the desktop entry.
    return {home + QLatin1String("/mime/packages/") + entryName + QLatin1String(".xml"),
            home + QLatin1String("/applications/") + entryName + QLatin1String(".desktop")};
}

QByteArray MimePackageXml(const FileTypeRegistration& reg)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    xml.writeStartElement(QStringLiteral("mime-info"));
    xml.writeStartElement(QStringLiteral("mime-type"));
    xml.writeAttribute(QStringLiteral("type"), reg.mimeType);
    xml.writeTextElement(QStringLiteral("comment"), reg.description);
    // Globs are matched without regard to case, as the program itself accepts X.NRV2 and x.Nrv2.
    xml.writeEmptyElement(QStringLiteral("glob"));
    // The attribute belongs to the empty glob element just written, so nothing may come between
    // the two calls. That element closes itself; the two end calls below close mime-type and
    // mime-info.
    xml.writeAttribute(QStringLiteral("pattern"), QLatin1String("*.") + reg.extension);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

QString DesktopExecArgument(const QString& path)
{
    // Two layers are applied: first the quoting of an Exec argument, then the escapes that hold
    // for any string value. The path /opt/a$b becomes "/opt/a\$b" and then "/opt/a\\$b", and one
    // backslash in a path ends up as four. A reader undoes the layers in the opposite order, so
    // they cannot be swapped.
    QString quoted;
    quoted.reserve(path.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        // A single percent sign would start a field code such as %f, so it is doubled.
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return escapeValue(quoted);
}

QByteArray DesktopEntry(const FileTypeRegistration& reg)
{
    QString text;
    text += QLatin1String("[Desktop Entry]\n");
    text += QLatin1String("Type=Application\n");
    text += QLatin1String("Name=") + escapeValue(reg.appName) + QLatin1Char('\n');
    text += QLatin1String("Comment=") + escapeValue(reg.description) + QLatin1Char('\n');
    // The field code stays outside the quoted path, because it is not expanded reliably inside
    // quotes; the launcher puts the opened file's path in its place.
    text += QLatin1String("Exec=") + DesktopExecArgument(reg.exePath) + QLatin1String(" %f\n");
    text += QLatin1String("MimeType=") + escapeValue(reg.mimeType) + QLatin1String(";\n");
    text += QLatin1String("Terminal=false\n");
    // The entry exists for the association only, not as a menu item.
    text += QLatin1String("NoDisplay=true\n");
    return text.toUtf8();
}

QStringList RegisterFileType(const FileTypeRegistration& reg)
{
    QStringList written;
    const FileTypeFiles files = FileTypePaths(reg.entryName);
    const CacheRefresher refresh = g_refresher ? g_refresher : CacheRefresher(defaultRefresh);
    // The two files are handled independently: a package that is unchanged or cannot be written
    // does not keep the desktop entry from being updated.
    if (writeIfChanged(files.mimePackage, MimePackageXml(reg))) {
        written << files.mimePackage;
        refresh(QStringLiteral("update-mime-database"), {UserDataHome() + QLatin1String("/mime")});
    }
    if (writeIfChanged(files.desktopEntry, DesktopEntry(reg))) {
        written << files.desktopEntry;
        refresh(QStringLiteral("update-desktop-database"), {UserDataHome() + QLatin1String("/applications")});
    }
    return written;
}

void SetCacheRefresher(CacheRefresher refresher)
{
    g_refresher = std::move(refresher);
}

} // namespace platform
