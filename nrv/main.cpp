#include "platform/Application.h"
#include "nrv/MainU.h"

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    nrv::TfMain window;
    window.show();
    return app.exec();
}
