/*
 * Reads and edits a settings file as a list of text lines, loading it afresh on each call, so
 * changes made by other programs are seen. A value is found through Load, FindSection and FindKey,
 * which gives a line index, and ValueOf, which extracts the text; the typed readers convert that
 * or return the default. An edit changes the loaded list and hands it to Save with the line ending
 * Load detected. Lines an edit doesn't touch, comments included, keep their text and order.
 */
#include "platform/IniFile.h"

#include "platform/Regional.h"
#include "platform/Text1251.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <utility>

namespace platform
{

namespace
{

struct Lines {
    QStringList lines;
    QString eol = QStringLiteral("\n");
};

Lines Load(const QString& path)
{
    // A file that can't be opened loads as no lines with "\n" endings: reads then give their
    // defaults.
    Lines out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Stateless makes a sequence cut off at the end of the file count as an error, rather than
    // wait for more input, so such a file also falls back to Windows-1251.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = FromCp1251(bytes);
    // Tested before the endings are unified below. One "\r\n" anywhere makes the next save use it
    // for the whole file.
    if (text.contains(QLatin1String("\r\n")))
        out.eol = QStringLiteral("\r\n");
    // Pairs go first: replacing lone '\r' first would turn each "\r\n" into two line ends and add
    // blank lines.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    out.lines = text.split(QLatin1Char('\n'));
    // "a=1\n" splits into "a=1" and an empty piece. Save ends every line with eol, so keeping that
    // piece would add a blank line on each write.
    if (!out.lines.isEmpty() && out.lines.last().isEmpty())
        out.lines.removeLast();
    return out;
}

// "[Name]" -> "Name"; a null text for any other line.
QString SectionOf(const QString& line)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return QString();
}

bool IsComment(const QString& line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'));
}

// Index range [first, end) of a section's body lines; first = -1 when the section is absent.
std::pair<int, int> FindSection(const QStringList& lines, const QString& section)
{
    int first = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString name = SectionOf(lines[i]);
        if (name.isNull())
            continue;
        // Any header ends the section, even one repeating its name, so only the first of several
        // same-named sections is used. For "[A]", "x=1", "[B]", section A gives {1, 2} and B gives
        // {3, 3}, an empty body.
        if (first >= 0)
            return {first, i};
        if (name.compare(section, Qt::CaseInsensitive) == 0)
            first = i + 1;
    }
    return {first, static_cast<int>(lines.size())};
}

// Key of a "Key=Value" line, or a null text.
QString KeyOf(const QString& line)
{
    // Without this test ";Port=1" would count as a key named ";Port".
    if (IsComment(line))
        return QString();
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return QString();
    return line.left(eq).trimmed();
}

int FindKey(const QStringList& lines, std::pair<int, int> range, const QString& key)
{
    if (range.first < 0)
        return -1;
    for (int i = range.first; i < range.second; ++i) {
        const QString k = KeyOf(lines[i]);
        // A line such as " =5" passes KeyOf with an empty key and is skipped here. Of duplicate
        // keys the first wins.
        if (!k.isEmpty() && k.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Expects a line FindKey has matched, so '=' is present. Only the first '=' separates: "a=b=c"
// gives "b=c". Blanks inside the quotes survive, as the trimming comes before the quotes are
// removed.
QString ValueOf(const QString& line)
{
    QString v = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    // A value quoted as a whole loses its quotes, as the system's profile reader does.
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
        v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

bool IniFile::Lookup(const QString& section, const QString& key, QString& value) const
{
    const Lines file = Load(path_);
    const int at = FindKey(file.lines, FindSection(file.lines, section), key);
    // value is left untouched when the key is absent. A key with nothing after '=' is found, so
    // ReadString returns an empty text for it, not the default.
    if (at < 0)
        return false;
    value = ValueOf(file.lines[at]);
    return true;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    QString value;
    return Lookup(section, key, value) ? value : def;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    QString text;
    int value = 0;
    if (Lookup(section, key, text) && TryStrToInt(text, value))
        return value;
    return def;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    // The default travels through as 1 or 0; any stored number but 0 reads as true.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::ReadFloat(const QString& section, const QString& key, double def) const
{
    QString text;
    double value = 0;
    if (Lookup(section, key, text) && TryStrToFloat(text, value))
        return value;
    return def;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const
{
    QString value;
    return Lookup(section, key, value);
}

bool IniFile::SectionExists(const QString& section) const
{
    return FindSection(Load(path_).lines, section).first >= 0;
}

QStringList IniFile::ReadSection(const QString& section) const
{
    const Lines file = Load(path_);
    const auto range = FindSection(file.lines, section);
    QStringList keys;
    if (range.first < 0)
        return keys;
    for (int i = range.first; i < range.second; ++i) {
        const QString k = KeyOf(file.lines[i]);
        if (!k.isEmpty())
            keys << k;
    }
    return keys;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    Lines file = Load(path_);
    const QString line = key + QLatin1Char('=') + value;
    const auto range = FindSection(file.lines, section);
    const int at = FindKey(file.lines, range, key);
    if (at >= 0) {
        // The whole line is replaced, so the key takes the caller's spelling and old spacing or
        // quotes go.
        file.lines[at] = line;
    } else if (range.first >= 0) {
        // After the section's last non-blank line, so a blank line before the next section stays.
        int insertAt = range.second;
        // With the header at 0, "x=1" at 1, blanks at 2 and 3 and the next header at 4, insertAt
        // goes from 4 to 2. The lower bound keeps the line below its own header when the body is
        // all blank.
        while (insertAt > range.first && file.lines[insertAt - 1].trimmed().isEmpty())
            --insertAt;
        file.lines.insert(insertAt, line);
    } else {
        if (!file.lines.isEmpty() && !file.lines.last().trimmed().isEmpty())
            file.lines << QString();
        file.lines << QLatin1Char('[') + section + QLatin1Char(']') << line;
    }
    Save(file.lines, file.eol);
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::WriteFloat(const QString& section, const QString& key, double value)
{
    WriteString(section, key, FloatToStr(value));
}

void IniFile::DeleteKey(const QString& section, const QString& key)
{
    Lines file = Load(path_);
    const int at = FindKey(file.lines, FindSection(file.lines, section), key);
    // Nothing to delete means no write, so this can't throw or create a file.
    if (at < 0)
        return;
    file.lines.removeAt(at);
    Save(file.lines, file.eol);
}

void IniFile::EraseSection(const QString& section)
{
    Lines file = Load(path_);
    const auto range = FindSection(file.lines, section);
    if (range.first < 0)
        return;
    // range.first is the line after the header, hence at least 1; stepping back one removes the
    // header along with the body and its comments.
    file.lines.erase(file.lines.begin() + (range.first - 1), file.lines.begin() + range.second);
    Save(file.lines, file.eol);
}

void IniFile::Save(const QStringList& lines, const QString& eol)
{
    QString text;
    for (const QString& l : lines)
        text += l + eol;
    const QFileInfo info(path_);
    // Taken before the commit, which puts a new file in the old one's place; the old mode has to
    // be carried over by hand.
    const bool existed = info.exists();
    const QFileDevice::Permissions oldPermissions =
        existed ? QFile::permissions(path_) : QFileDevice::Permissions();

    // A temporary file renamed over the old one: a failure never leaves a half-written INI.
    QSaveFile out(path_);
    bool ok = out.open(QIODevice::WriteOnly);
    if (ok) {
        // A private file gets owner-only access even if the old one was wider. Otherwise an
        // existing file keeps its mode and a new one gets 0644.
        const QFileDevice::Permissions own = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QFileDevice::Permissions permissions = own;
        if (!private_)
            permissions = existed ? oldPermissions : own | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        // The mode is set before any content is written, so private text doesn't sit in a file
        // with wider access.
        ok = out.setPermissions(permissions);
        ok = ok && out.write(text.toUtf8()) >= 0;
        // Only commit replaces the old file. After an earlier failure the temporary one is
        // dropped, and the comma expression keeps ok false so that the error is thrown.
        ok = ok ? out.commit() : (out.cancelWriting(), false);
    }
    if (!ok)
        throw IniFileError(QStringLiteral("Не удалось записать файл настроек %1").arg(path_).toStdString());
}

} // namespace platform
