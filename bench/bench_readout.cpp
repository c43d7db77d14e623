// The recorder read-out of ZRT_WIFI against the simulated device: the main window's read button, from
// the ready probe to the saved file, with reply latencies of L ms (arguments; default 2, then 0). The
// floor is what the protocol and the device cost: per block the latency and the device's 2 ms pause.
// The last line is the worse of the ratios.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/AppPaths.h"
#include "testsupport/ScriptedDialogs.h"
#include "testsupport/RecordingShell.h"
#include "platform/TcpClient.h"
#include "sim/RecorderImageBuilder.h"
#include "sim/ZrtDevice.h"
#include "zrt_wifi/RecorderTransfer.h"
#include "zrt_wifi/MainWindow.h"

namespace
{

int fail(const char* what)
{
    std::fprintf(stderr, "bench_readout: %s\n", what);
    return -1;
}

// One read-out through the main window's read button against a simulated device that answers after
// latencyMs; prints its figures and returns time / floor, or a negative number when it failed.
double readoutRatio(int latencyMs, const QString& code)
{
    platform::ScriptedDialogs dialogs;
    dialogs.answerInput(code);

    const records::TRecorderImage image =
        sim::RecorderImageBuilder::build(1, sim::RecorderImageBuilder::full());
    sim::ZrtDevice device(image);
    device.setLatencyMs(latencyMs);

    QDir(zrt::DataFilesDir()).removeRecursively();
    zrt::MainWindow form;
    form.show();
    form.addressEdit->setText(QStringLiteral("127.0.0.1"));
    form.portSpin->setValue(device.port());
    form.connectOrDisconnect();
    if (!form.compatible() || !form.tcpClient->Connected())
        return fail("the simulated device did not connect");
    device.clearLog();

    QElapsedTimer clock;
    clock.start();
    form.readRecorder();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;

    const QStringList files = QDir(zrt::DataFilesDir()).entryList(QDir::Files);
    if (files.size() != 1 || !dialogs.messages().isEmpty())
        return fail("the read-out did not save one file");
    QFile file(QDir(zrt::DataFilesDir()).filePath(files.front()));
    if (!file.open(QIODevice::ReadOnly))
        return fail("the file cannot be read");
    const QByteArray written = file.readAll();
    const QByteArray expected(reinterpret_cast<const char*>(image.data()), records::kFilledSize);
    if (written.size() != static_cast<qsizetype>(records::kImageSize) ||
        written.left(records::kFilledSize) != expected)
        return fail("the file differs from the device's memory");

    int retries = 0;
    for (const auto& r : device.requests())
        retries += r.fields().operation == device::kOpRead ? 1 : 0;
    retries -= 1 + zrt::kReadoutBlocks; // the probe and one request per block

    const double floor = zrt::kReadoutBlocks * (latencyMs + zrt::kReadoutBlockPauseMs) / 1000.0;
    const double ratio = seconds / floor;
    std::printf("latency_ms %d\n", latencyMs);
    std::printf("  blocks %d\n", zrt::kReadoutBlocks);
    std::printf("  requests_repeated %d\n", retries);
    std::printf("  time_s %.3f\n", seconds);
    std::printf("  floor_s %.3f\n", floor);
    std::printf("  ratio_%dms %.3f\n", latencyMs, ratio);
    form.connectOrDisconnect();
    return ratio;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // The program's folder, settings and access code of this run only.
    QTemporaryDir dir;
    if (!dir.isValid())
        return fail("no temporary folder"), 1;
    platform::AppPaths::OverrideExe(dir.path(), QStringLiteral("ZRT_WIFI"));
    const QString code = QString::number(QRandomGenerator::system()->generate64(), 36);
    {
        QFile ini(QDir(dir.path()).filePath(QStringLiteral("ZRT_WIFI.INI")));
        if (!ini.open(QIODevice::WriteOnly))
            return fail("cannot write the settings"), 1;
        ini.write(QStringLiteral("[Main]\nNName=Bench\n[Access]\nServiceAccessCode=%1\n").arg(code).toUtf8());
    }
    platform::RecordingShell shell;

    // Latencies given on the command line, else the two that have targets: 2 ms and none.
    QList<int> latencies;
    for (int i = 1; i < argc; ++i)
        latencies << std::atoi(argv[i]);
    if (latencies.isEmpty())
        latencies = {2, 0};
    double worst = 0;
    for (int latency : latencies) {
        if (latency < 0)
            return fail("latency must not be negative"), 1;
        const double ratio = readoutRatio(latency, code);
        if (ratio < 0)
            return 1;
        worst = std::max(worst, ratio);
    }
    std::printf("ratio %.3f\n", worst);
    return 0;
}
