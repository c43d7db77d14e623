// A configurator's main window connected to a peer that sends without being asked (sim::FloodServer on
// loopback, filler bytes from the moment of connection): the program's memory growth and how long its
// event loop went without turning, while connected and while disconnecting.
// Arguments: zrt | luva, seconds connected (default 40), bytes a second (default 0: as fast as the link
// takes them). Last line: "rss_growth_mb <growth of the resident set from connecting to the end>".

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "luva_wifi/MainWindow.h"
#include "luva_wifi/ProgramWindows.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/TcpClient.h"
#include "sim/FloodServer.h"
#include "testsupport/ScriptedDialogs.h"
#include "windows/ConfiguratorOptions.h"
#include "zrt_wifi/MainWindow.h"
#include "zrt_wifi/ProgramWindows.h"

namespace
{

// The same code goes into the settings as ServiceAccessCode and to the scripted prompt as its
// answer; the two must stay equal for the prompt to be passed.
const QString kCode = QStringLiteral("bench-code");

// The second field of statm is the resident set in pages, so it is multiplied by the page size:
// 25,600 pages of 4,096 bytes give 100 MB. If the file cannot be read, the count stays 0 and so
// does the result.
double residentMb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Runs the event loop for ms milliseconds and returns the longest time it went without turning.
qint64 longestStall(int ms, double& peakMb)
{
    // The clock restarts on every timer tick, so each reading is the gap between two turns of the
    // loop. An idle loop gives about 20 ms, the timer's interval, not 0; a handler that blocks for
    // 300 ms shows up as a gap of at least that length.
    QElapsedTimer sinceTick;
    sinceTick.start();
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.restart());
        // Memory is sampled on the same tick, so growth during a stall is seen only when the loop
        // turns again. The caller's value is only ever raised, which lets it start from the
        // reading taken at connection.
        peakMb = std::max(peakMb, residentMb());
    });
    tick.start();
    QEventLoop loop;
    // The quit is delivered by the loop being measured, so a blocked loop runs past ms.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    // The gap still open when the loop quits has had no tick to record it, so it is compared here.
    return std::max(longest, sinceTick.elapsed());
}

} // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen when QApplication is constructed, so this comes first; a value
    // already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool luva = argc > 1 && std::strcmp(argv[1], "luva") == 0;
    // Text that is not a number reads as 0 and is raised to one second; a negative rate below
    // becomes 0, which means unlimited.
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 40;
    const qint64 rate = argc > 3 ? std::max(0LL, std::atoll(argv[3])) : 0;

    QTemporaryDir dir;
    // The program's folder and name are replaced before the settings paths are asked for and
    // before a window exists.
    platform::AppPaths::OverrideExe(dir.path(),
                                    luva ? QStringLiteral("LUVA_WIFI") : QStringLiteral("ZRT_WIFI"));
    platform::IniFile(platform::AppPaths::DefaultsIniPath())
        .WriteString(QStringLiteral("Access"), QStringLiteral("ServiceAccessCode"), kCode);
    platform::IniFile(platform::AppPaths::IniPath())
        .WriteString(QStringLiteral("Main"), QStringLiteral("NName"), QStringLiteral("Bench"));
    platform::ScriptedDialogs prompts;
    prompts.setFailureHandler([](const QString&) {});
    prompts.answerInput(kCode); // the code prompt of ZRT_WIFI's standard edition

    sim::FloodServer flood(0, rate);
    const double startMb = residentMb();
    // The owners are declared outside the branches because click and connected keep references to
    // the window inside them. Being declared after the server, the dialogs and the scratch folder,
    // they are destroyed before those.
    std::unique_ptr<zrt::ProgramWindows> zrtProgram;
    std::unique_ptr<luva::ProgramWindows> luvaProgram;
    std::function<void()> click;
    std::function<bool()> connected;
    if (luva) {
        luvaProgram = std::make_unique<luva::ProgramWindows>(QStringList{});
        luva::MainWindow& f = luvaProgram->mainWindow();
        f.show();
        f.options->addressEdit->setText(QStringLiteral("127.0.0.1"));
        f.options->portSpin->setValue(flood.port());
        // Setting the text from code does not make QLineEdit emit editingFinished, so the handler
        // is called directly. The other branch calls its own handler for the same reason:
        // setText() does not emit textEdited either.
        f.onAddressLeft();
        click = [&f] { f.connectOrDisconnect(); };
        connected = [&f] { return f.tcpClient->Connected(); };
    } else {
        zrtProgram = std::make_unique<zrt::ProgramWindows>();
        zrt::MainWindow& f = zrtProgram->mainWindow();
        f.show();
        f.addressEdit->setText(QStringLiteral("127.0.0.1"));
        f.portSpin->setValue(flood.port());
        f.addressEdited();
        click = [&f] { f.connectOrDisconnect(); };
        connected = [&f] { return f.tcpClient->Connected(); };
    }

    QElapsedTimer clock;
    clock.start();
    // The time covers only the call itself; what it leaves to the event loop falls into the stall
    // measurement below.
    click();
    const qint64 connectMs = clock.elapsed();
    const double connectedMb = residentMb();
    double peakMb = connectedMb;
    const qint64 stall = longestStall(seconds * 1000, peakMb);
    const double endMb = residentMb();
    const qint64 streamed = flood.bytesSent();
    // Read before the second click, which changes the state. With "no" in the report, the
    // disconnect time does not describe closing an open link.
    const bool stillConnected = connected();
    clock.restart();
    click();
    const qint64 disconnectMs = clock.elapsed();

    std::printf("program %s, flood %s\n", luva ? "LUVA_WIFI" : "ZRT_WIFI",
                rate > 0 ? qPrintable(QString::number(rate) + QStringLiteral(" B/s")) : "as fast as taken");
    std::printf("connect took %lld ms; link open at the end: %s\n", static_cast<long long>(connectMs),
                stillConnected ? "yes" : "no");
    std::printf("streamed to the program: %.1f MB in %d s\n", static_cast<double>(streamed) / 1048576.0,
                seconds);
    std::printf("resident: before %.1f MB, connected %.1f MB, peak %.1f MB, end %.1f MB\n", startMb,
                connectedMb, peakMb, endMb);
    std::printf("longest stall of the event loop while connected: %lld ms; disconnect took %lld ms\n",
                static_cast<long long>(stall), static_cast<long long>(disconnectMs));
    // Growth is taken from the peak, so memory given back before the end still counts: 80 MB at
    // connection, a peak of 95 and 82 at the end print 15.0.
    std::printf("rss_growth_mb %.1f\n", peakMb - connectedMb);
    platform::AppPaths::OverrideExe(QString(), QString());
    return 0;
}
