#include "nrv/DataU.h"
#include "nrv/MainU.h"
#include "platform/Application.h"

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    try {
        nrv::ResetProgramState();
        nrv::TfMain main(QCoreApplication::arguments().mid(1));
        nrv::TDataModule1 dataModule(&main);
        main.show();
        return app.exec();
    } catch (...) {
        platform::ShowCurrentException();
        return 1;
    }
}
