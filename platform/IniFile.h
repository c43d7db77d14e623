#pragma once
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace platform
{

// A settings file that could not be written (the old file stays as it was).
class IniFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// An INI file of [Section] Key=Value lines; reads return the default when the key is absent or,
// for numbers, not a number (section and key names ignore case, values are trimmed); booleans written as 1/0;
// writes go to disk at once (replacing the file whole, IniFileError on failure), keep the other keys and
// their order; written in UTF-8, a file that is not valid UTF-8 is read as Windows-1251.
class IniFile
{
public:
    explicit IniFile(QString path);

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    double ReadFloat(const QString& section, const QString& key, double def) const;
    bool ValueExists(const QString& section, const QString& key) const;
    bool SectionExists(const QString& section) const;
    QStringList ReadSection(const QString& section) const; // the keys, in file order

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void WriteFloat(const QString& section, const QString& key, double value);
    void DeleteKey(const QString& section, const QString& key);
    void EraseSection(const QString& section);

    // Files holding access codes or keys are created with mode 0600.
    void SetPrivate(bool privateFile) { private_ = privateFile; }
    const QString& path() const { return path_; }

private:
    bool Lookup(const QString& section, const QString& key, QString& value) const;
    void Save(const QStringList& lines, const QString& eol);

    QString path_;
    bool private_ = false;
};

} // namespace platform
