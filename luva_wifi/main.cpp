#include <optional>

#include "luva_wifi/MainWindow.h"
#include "luva_wifi/ProgramWindows.h"
#include "platform/Application.h"
#include "platform/Version.h"

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("LUVA_WIFI"));
    platform::VersionInfo version;
    version.fileVersion = QStringLiteral(PROGRAM_FILE_VERSION);
    platform::SetVersionInfo(version);

    int result = 0;
    // Outside the try, so that its windows are still there while a failure is shown.
    std::optional<luva::ProgramWindows> program;
    try {
        program.emplace(QCoreApplication::arguments().mid(1));
        program->mainWindow().show();
        result = app.exec();
    } catch (...) {
        platform::ShowCurrentException();
        result = 1;
    }
    return result;
}
