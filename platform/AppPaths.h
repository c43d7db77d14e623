#pragma once
#include <QString>
#include <functional>

namespace platform
{

// Where the program keeps its files. Beside the executable when that folder is writable, otherwise in
// the per-user locations (AppConfigLocation for the INI, AppDataLocation for data folders) under the
// same names. Tests may override the base folder.
class AppPaths
{
public:
    static QString ExeDir();  // folder of the running executable
    static QString ExeName(); // file name of the executable, e.g. "ZRT_WIFI"
    static QString ExePath();
    static QString IniPath();         // "<exe>.INI" in the settings folder
    static QString ConfigDir();       // the settings folder: beside the executable or AppConfigLocation
    static QString DefaultsIniPath(); // "<exe>.defaults.INI" beside the executable (read only)
    static QString DataDir(const QString& name); // a folder such as "Data files", created when missing
    static QString WritableDir(); // the folder data folders live in: beside the executable or AppDataLocation
    static bool BesideExecutable(); // whether the executable's folder is writable (decided once per run)

    // Tests: pretend the executable lives in this folder under this name (empty: the real ones).
    static void OverrideExe(const QString& dir, const QString& name);
    // Tests: judge a folder's writability with this check (empty: the system's access check, under
    // which root may write everywhere).
    static void OverrideWritableCheck(std::function<bool(const QString& dir)> check);
};

} // namespace platform
