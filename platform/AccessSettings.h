#pragma once
#include <QString>
#include <QStringList>

#include "platform/IniFile.h"

namespace platform
{

// Access codes and keys are settings, never literals in the code: the program's INI, section [Access];
// when a key is absent (or empty) there, the defaults file installed beside the executable. Their values
// are never logged, traced or shown in clear.
namespace access
{
inline const QString Section = QStringLiteral("Access");
inline const QString ServiceAccessCode = QStringLiteral("ServiceAccessCode");
inline const QString WiFiKeyDefault = QStringLiteral("WiFiKeyDefault");
inline const QString PassWord = QStringLiteral("PassWord");
inline const QString PresetAccessPrefix = QStringLiteral("PresetAccessPrefix");
inline const QString PresetAccessSuffix = QStringLiteral("PresetAccessSuffix");
// Adjusters whose name contains one of these start a run with the access code entered.
inline const QString PrivilegedAdjusters = QStringLiteral("PrivilegedAdjusters");
} // namespace access

// The value of an [Access] key from AppPaths::IniPath(), else AppPaths::DefaultsIniPath(); empty when
// neither sets it.
QString ReadAccessSetting(const QString& key);
QString ReadAccessSetting(const QString& key, const QString& iniPath, const QString& defaultsPath);

// The program's INI, private (mode 0600) when it holds access settings.
IniFile ProgramIni();

// A list of names kept in one setting: ";" separated, entries trimmed, empty entries dropped (an empty
// entry would match every name).
QStringList SplitNameList(const QString& value);

// Compares two secrets in time that depends only on their lengths, not on where they differ.
bool SecretsEqual(const QString& a, const QString& b);

} // namespace platform
