#include "platform/Application.h"
#include "luva_wifi/MainWindow.h"

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    luva::MainWindow window;
    window.show();
    return app.exec();
}
