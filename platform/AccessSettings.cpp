/*
 * Reads access settings from the program's INI with the defaults file as fallback, and provides
 * the helpers that parse name lists and compare secrets. The one-argument lookup only supplies the
 * real paths, so the fallback rule lives in one place.
 */
#include "platform/AccessSettings.h"

#include "platform/AppPaths.h"

#include <algorithm>

namespace platform
{

QString ReadAccessSetting(const QString& key, const QString& iniPath, const QString& defaultsPath)
{
    // An empty value counts as absent: an empty access code would accept an empty entry.
    const QString own = IniFile(iniPath).ReadString(access::Section, key, QString());
    if (!own.isEmpty())
        return own;
    return IniFile(defaultsPath).ReadString(access::Section, key, QString());
}

QString ReadAccessSetting(const QString& key)
{
    return ReadAccessSetting(key, AppPaths::IniPath(), AppPaths::DefaultsIniPath());
}

IniFile ProgramIni()
{
    IniFile ini(AppPaths::IniPath());
    ini.SetPrivate(ini.SectionExists(access::Section));
    return ini;
}

QStringList SplitNameList(const QString& value)
{
    // "a; ;b" gives "a" and "b"; an empty value gives an empty list.
    QStringList names;
    for (const QString& part : value.split(QLatin1Char(';'))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

bool SecretsEqual(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    const qsizetype n = std::max(x.size(), y.size());
    // The shorter text is compared as if padded with zero bytes, so unequal lengths are recorded
    // first; otherwise "a" and "a" followed by a NUL would match.
    unsigned diff = x.size() == y.size() ? 0u : 1u;
    for (qsizetype i = 0; i < n; ++i) {
        const auto cx = static_cast<unsigned char>(i < x.size() ? x[i] : 0);
        const auto cy = static_cast<unsigned char>(i < y.size() ? y[i] : 0);
        diff |= static_cast<unsigned>(cx ^ cy);
    }
    return diff == 0;
}

} // namespace platform
