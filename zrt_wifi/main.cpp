
#include "common/MakeGruzU.h"
#include "common/Unit11.h"
#include "common/Unit4.h"
#include "common/Unit8.h"
#include "platform/Application.h"
#include "platform/Version.h"
#include "zrt_wifi/Unit1.h"
#include "zrt_wifi/Unit10.h"
#include "zrt_wifi/Unit2.h"
#include "zrt_wifi/Unit3.h"
#include "zrt_wifi/Unit9.h"

namespace
{

// Creates the program's windows in their fixed order; each lives until the program ends.
void createWindows()
{
    zrt::Form1 = new zrt::TForm1;
    zrt::FormNormir = new zrt::TFormNormir(zrt::Form1);
    common::Form8 = new common::TForm8(zrt::Form1);
    zrt::Form9 = new zrt::TForm9(zrt::Form1);
    zrt::Form10 = new zrt::TForm10(zrt::Form1);
    common::Form11 = new common::TForm11(zrt::Form1);
    common::fTablo = new common::TfTablo(zrt::Form1);
    common::fMakeGruz = new common::TfMakeGruz(common::TfMakeGruz::Program::ZrtWifi, nullptr, zrt::Form1);
    zrt::Form2 = new zrt::TForm2(zrt::Form1);
}

// The other windows first, while the main window they belong to still exists.
void destroyWindows()
{
    delete zrt::Form2;
    zrt::Form2 = nullptr;
    delete common::fMakeGruz;
    common::fMakeGruz = nullptr;
    delete common::fTablo;
    common::fTablo = nullptr;
    delete common::Form11;
    common::Form11 = nullptr;
    delete zrt::Form10;
    zrt::Form10 = nullptr;
    delete zrt::Form9;
    zrt::Form9 = nullptr;
    delete common::Form8;
    common::Form8 = nullptr;
    delete zrt::FormNormir;
    zrt::FormNormir = nullptr;
    delete zrt::Form1;
}

} // namespace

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
    try {
        createWindows();
        zrt::Form1->show();
        result = app.exec();
    } catch (...) {
        platform::ShowCurrentException();
        result = 1;
    }
    destroyWindows();
    return result;
}
