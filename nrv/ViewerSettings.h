#pragma once
#include <QString>

namespace nrv
{

// The viewer's INI settings: the operator name of the hidden identification shortcut and the
// adjuster's identification of the service page.
struct ViewerSettings {
    QString fallbackOperator = QStringLiteral("Мастер"); // [Main] Naladchik, never written
    QString fio;                                         // [Naladchik] FIO
    QString mestoR;                                      // [Naladchik] MestoR
    QString nomer;                                       // [Naladchik] Nomer
    QString srok;                                        // [Naladchik] Srok
};

// Reads the file when it exists; otherwise the defaults.
ViewerSettings ReadViewerSettings(const QString& iniPath);
// Writes the four adjuster keys; platform::IniFileError when the file cannot be written.
void WriteViewerSettings(const QString& iniPath, const ViewerSettings& settings);

} // namespace nrv
