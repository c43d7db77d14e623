/*
 * Sets the application's name and version details, then opens the main window and runs the event
 * loop until it ends.
 */
#include <optional>

#include "platform/Application.h"
#include "platform/Version.h"
#include "zrt_wifi/MainWindow.h"
#include "zrt_wifi/ProgramWindows.h"

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZRT_WIFI"));
    platform::VersionInfo version;
    version.fileVersion = QStringLiteral(PROGRAM_FILE_VERSION);
    version.description = QStringLiteral("Программа настройки приборов ЗРТ по Wi-Fi сети");
    version.comment = QStringLiteral("Для приборов ZRT-4.750W");
    platform::SetVersionInfo(version);

    int result = 0;
    // Outside the try, so that its windows are still there while a failure is shown.
    std::optional<zrt::ProgramWindows> program;
    try {
        // The windows are built only once app exists, and being declared later they are destroyed
        // before it. An exception here or in the event loop gives exit code 1.
        program.emplace();
        program->mainWindow().show();
        result = app.exec();
    } catch (...) {
        platform::ShowCurrentException();
        result = 1;
    }
    return result;
}
