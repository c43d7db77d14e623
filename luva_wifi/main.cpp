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
    try {
        luva::createWindows(QCoreApplication::arguments().mid(1));
        luva::mainWindow->show();
        result = app.exec();
    } catch (...) {
        platform::ShowCurrentException();
        result = 1;
    }
    luva::destroyWindows();
    return result;
}
