#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <type_traits>

#include "records/LuvaRecords.h"

namespace records
{

// A LUVA configuration file: the three structures at fixed places of a 2048-byte image, with no
// signature, version or checksum.
struct __attribute__((packed)) TLuvaConfigFile {
    TLuvaNormir Normir;
    TLuvaSettings SettingsCopy; // written, never read
    TLuvaSettings Settings;     // the copy that is loaded
    TLuvaIdent Ident;
    std::uint8_t Rest[1552];
};
static_assert(sizeof(TLuvaConfigFile) == 2048);
static_assert(offsetof(TLuvaConfigFile, Normir) == 0 && offsetof(TLuvaConfigFile, SettingsCopy) == 48 &&
              offsetof(TLuvaConfigFile, Settings) == 80 && offsetof(TLuvaConfigFile, Ident) == 112 &&
              offsetof(TLuvaConfigFile, Rest) == 496);
static_assert(std::is_trivially_copyable_v<TLuvaConfigFile>);

constexpr qsizetype kLuvaConfigFileSize = sizeof(TLuvaConfigFile);
// A file must reach the end of the identification to hold all three structures.
constexpr qsizetype kLuvaConfigMinimumSize = offsetof(TLuvaConfigFile, Rest);
inline const QString kLuvaConfigFilter = QStringLiteral("ZRT Data|*.wcf");

// A configuration file that cannot be written or read; the text says which file and why, in Russian.
class LuvaConfigFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A file that was read but does not hold three structures that can be shown and written; the text
// names the file and what is wrong.
class LuvaConfigFileRefused : public LuvaConfigFileError
{
public:
    using LuvaConfigFileError::LuvaConfigFileError;
};

// Why these bytes of a configuration file cannot be loaded; empty when they can.
QString LuvaConfigFileProblem(const QByteArray& fileBytes);

// The program's one file buffer. Bytes past the identification are zeros, or those of the file loaded
// last in this run, and go out again with the next save.
class LuvaConfigBuffer
{
public:
    LuvaConfigBuffer();

    // The records into their places: normalisation at 0, settings at 48 and 80, identification at 112.
    void Compose(const TLuvaNormir& normir, const TLuvaSettings& settings, const TLuvaIdent& ident);
    // A file's bytes: the buffer is zeroed and takes up to 2048 of them (a shorter file leaves the rest
    // zero).
    void Fill(const QByteArray& fileBytes);

    TLuvaNormir Normir() const;
    TLuvaSettings Settings() const; // the copy at 80
    TLuvaIdent Ident() const;
    QByteArray Bytes() const;

    // Writes the 2048 bytes to path, replacing a file of that name; owner-only, as the identification
    // holds an access code. A file is written whole or not at all. Throws LuvaConfigFileError.
    void Save(const QString& path) const;
    // Reads up to 2048 bytes of path into the buffer. Throws LuvaConfigFileError, or
    // LuvaConfigFileRefused when the bytes fail LuvaConfigFileProblem; the buffer is then as it was.
    void Load(const QString& path);

private:
    std::array<std::uint8_t, kLuvaConfigFileSize> bytes_{};
};

// "Configfile_" + the serial number + " hh.nn_dd.mm.yyyy" + ".wcf": the serial is bytes 32 to 47 of the
// identification up to the first zero, with characters a file name cannot hold made "_".
QString LuvaConfigFileName(const TLuvaIdent& ident, const QDateTime& now);

} // namespace records
