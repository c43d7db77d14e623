// The settings files: reading any file (UTF-8 or Windows-1251, any line ends), then a write that must
// read back and must leave every other section as it was.
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSupport.h"
#include "platform/IniFile.h"

using fuzzing::Expect;

namespace
{

// A name the file format can hold: one line, no "=", not a comment or a section header.
bool Writable(const QString& name)
{
    return !name.isEmpty() && name.trimmed() == name && !name.contains(QLatin1Char('=')) &&
           !name.contains(QLatin1Char('\n')) && !name.contains(QLatin1Char('\r')) &&
           !name.startsWith(QLatin1Char(';')) && !name.startsWith(QLatin1Char('#')) &&
           !name.startsWith(QLatin1Char('[')) && !name.contains(QChar(0));
}

// What a read gives for a written value: trimmed, and without quotes that enclose it whole.
QString AsRead(const QString& value)
{
    QString v = value.trimmed();
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
        v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::StartApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::FuzzInput in(data, size);
    const QString section = in.text(24);
    const QString key = in.text(24);
    const QString value = in.text(48);
    const QString other = in.text(24);
    const QByteArray content = in.rest();

    const QString path = QDir(fuzzing::ScratchDir()).filePath(QStringLiteral("fuzz.INI"));
    {
        QFile file(path);
        Expect(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "scratch file");
        file.write(content);
    }
    platform::IniFile ini(path);
    ini.ReadString(section, key, QStringLiteral("-"));
    ini.ReadInteger(section, key, 7);
    ini.ReadFloat(section, key, 0.5);
    ini.ReadBool(other, key, true);
    ini.SectionExists(other);

    // Every other section's values, before the write.
    QStringList before;
    const bool otherSection = other.compare(section, Qt::CaseInsensitive) != 0;
    const QStringList otherKeys = ini.ReadSection(other);
    for (const QString& k : otherKeys)
        before << ini.ReadString(other, k, QStringLiteral("<none>"));

    if (!Writable(section) || !Writable(key) || section.contains(QLatin1Char(']')) ||
        value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')) || value.contains(QChar(0)))
        return 0;
    ini.WriteString(section, key, value);
    Expect(ini.ValueExists(section, key), "a written key exists", section + QLatin1Char('/') + key);
    Expect(ini.ReadString(section, key, QString()) == AsRead(value), "a written value reads back",
           section + QLatin1Char('/') + key + QLatin1Char('=') + value);
    if (otherSection) {
        QStringList after;
        for (const QString& k : otherKeys)
            after << ini.ReadString(other, k, QStringLiteral("<none>"));
        Expect(after == before, "a write leaves the other sections", other);
    }
    ini.WriteInteger(section, key, -12345);
    Expect(ini.ReadInteger(section, key, 0) == -12345, "an integer reads back");
    return 0;
}
