#include <QApplication>
#include <QFile>
#include <QLocale>
#include <cstdio>
#include <gtest/gtest.h>

#include "platform/Application.h"
#include "tests/windows/WindowTableChecks.h"
#include "testsupport/RecordingPrinter.h"
#include "testsupport/RecordingShell.h"
#include "testsupport/RecordingSound.h"

// The window table looks at the windows on an offscreen screen of a known size (the offscreen platform's
// own default is 800x600): 1280x1024, or the one "--screen=1366x768" names.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const QString screenFlag = QStringLiteral("--screen=");
    for (int i = 1; i < argc; ++i)
        if (const QString arg = QString::fromLocal8Bit(argv[i]); arg.startsWith(screenFlag))
            windowtable::SetScreenName(arg.mid(screenFlag.size()));
    const QString config =
        QStringLiteral(WINDOW_TABLE_SCREENS_DIR "/screen-%1.json").arg(windowtable::ScreenName());
    if (!QFile::exists(config)) {
        std::fprintf(stderr, "no window table screen %s\n", qPrintable(config));
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    platform::Application app(argc, argv);
    platform::RecordingShell shell;
    platform::RecordingPrinter printer;
    platform::RecordingSound sound;
    return RUN_ALL_TESTS();
}
