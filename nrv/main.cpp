/*
 * Starts the viewer program: records its version, builds its windows from the command line and
 * runs the event loop. An exception that escapes this work is shown and makes the exit code 1.
 */
#include "nrv/ProgramWindows.h"
#include "nrv/ViewerWindow.h"
#include "platform/Application.h"
#include "platform/Version.h"

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    try {
        platform::VersionInfo version;
        version.fileVersion = QStringLiteral(PROGRAM_FILE_VERSION);
        version.productVersion = QStringLiteral("1.0.0.0");
        platform::SetVersionInfo(version);
        nrv::ProgramWindows windows(QCoreApplication::arguments().mid(1));
        windows.viewer().show();
        return app.exec();
    } catch (...) {
        platform::ShowCurrentException();
        return 1;
    }
}
