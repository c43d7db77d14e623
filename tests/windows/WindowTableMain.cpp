#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include "platform/Application.h"
#include "testsupport/RecordingPrinter.h"
#include "testsupport/RecordingShell.h"
#include "testsupport/RecordingSound.h"

// The window table looks at the windows on a screen of a known size: an offscreen screen of 1280x1024
// (the offscreen platform's own default is 800x600).
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" CRANE_TESTS_DIR "/windows/WindowTableScreen.json");
    ::testing::InitGoogleTest(&argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    platform::Application app(argc, argv);
    platform::RecordingShell shell;
    platform::RecordingPrinter printer;
    platform::RecordingSound sound;
    return RUN_ALL_TESTS();
}
