/*
 * Moves the viewer's settings between an INI file and a ViewerSettings value; reading and writing
 * name the same four adjuster keys, so a key renamed in one function must be renamed in the other.
 */
#include "nrv/ViewerSettings.h"

#include <QFileInfo>

#include "platform/IniFile.h"

namespace nrv
{

namespace
{
const QString kMain = QStringLiteral("Main");
const QString kNaladchik = QStringLiteral("Naladchik");
} // namespace

ViewerSettings ReadViewerSettings(const QString& iniPath)
{
    ViewerSettings s;
    if (!QFileInfo::exists(iniPath))
        return s;
    const platform::IniFile ini(iniPath);
    // The member's own initial value serves as the default, so a file without this key still
    // yields the built-in operator name.
    s.fallbackOperator = ini.ReadString(kMain, QStringLiteral("Naladchik"), s.fallbackOperator);
    s.fio = ini.ReadString(kNaladchik, QStringLiteral("FIO"), QString());
    s.mestoR = ini.ReadString(kNaladchik, QStringLiteral("MestoR"), QString());
    s.nomer = ini.ReadString(kNaladchik, QStringLiteral("Nomer"), QString());
    s.srok = ini.ReadString(kNaladchik, QStringLiteral("Srok"), QString());
    return s;
}

void WriteViewerSettings(const QString& iniPath, const ViewerSettings& settings)
{
    platform::IniFile ini(iniPath);
    ini.WriteString(kNaladchik, QStringLiteral("FIO"), settings.fio);
    ini.WriteString(kNaladchik, QStringLiteral("MestoR"), settings.mestoR);
    ini.WriteString(kNaladchik, QStringLiteral("Nomer"), settings.nomer);
    ini.WriteString(kNaladchik, QStringLiteral("Srok"), settings.srok);
}

} // namespace nrv
