#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include "platform/Application.h"
#include "testsupport/RecordingPrinter.h"
#include "testsupport/RecordingShell.h"
#include "testsupport/RecordingSound.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    // Tests see the engineers' regional settings: Russian, decimal comma.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    platform::Application app(argc, argv);
    // No test opens a document, prints or plays a sound; a test that looks at these requests installs
    // its own recorder over these.
    platform::RecordingShell shell;
    platform::RecordingPrinter printer;
    platform::RecordingSound sound;
    return RUN_ALL_TESTS();
}
