#include "common/MakeGruzU.h"
#include "common/Unit8.h"
#include "nrv/DataU.h"
#include "nrv/MainU.h"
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
        nrv::ResetProgramState();
        nrv::TfMain main(QCoreApplication::arguments().mid(1));
        nrv::TDataModule1 dataModule(&main);
        // The load-characteristic editor and the port dialog live as long as the main window.
        common::fMakeGruz = new common::TfMakeGruz(common::TfMakeGruz::Program::Nrv, nullptr, &main);
        common::Form8 = new common::TForm8(&main);
        main.show();
        const int result = app.exec();
        common::fMakeGruz = nullptr;
        common::Form8 = nullptr;
        return result;
    } catch (...) {
        platform::ShowCurrentException();
        return 1;
    }
}
