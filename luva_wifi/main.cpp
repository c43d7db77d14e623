#include "platform/Application.h"
#include "luva_wifi/Unit1.h"

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    luva::TForm1 window;
    window.show();
    return app.exec();
}
