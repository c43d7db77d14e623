#include "platform/Application.h"
#include "zrt_wifi/Unit1.h"

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    zrt::TForm1 window;
    window.show();
    return app.exec();
}
