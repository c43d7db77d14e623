// The parameter editor's power log (60 blocks) against the simulated device, with a reply latency of L ms
// (first argument, default 2) and repeated R times (second argument, default 5). The floor is what the
// protocol and the device cost: per block the latency and the device's 10 ms pause after a good block.
// Prints the ratio of the mean time to that floor for the given latency and for no added latency; the
// last line is the worse of the two.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/AppPaths.h"
#include "platform/TcpClient.h"
#include "sim/RecorderImageBuilder.h"
#include "sim/ZrtDevice.h"
#include "testsupport/ScriptedDialogs.h"
#include "zrt_wifi/DeviceLogs.h"
#include "zrt_wifi/MainWindow.h"
#include "zrt_wifi/ParameterEditor.h"
#include "zrt_wifi/ProgramWindows.h"

namespace
{

int fail(const char* what)
{
    std::fprintf(stderr, "bench_editor_logs: %s\n", what);
    return 1;
}

// Mean seconds of one power-log read at the given latency; negative when a read failed.
double measure(zrt::ParameterEditor& editor, sim::ZrtDevice& device, int latencyMs, int repeats,
               const QString& expected)
{
    device.setLatencyMs(latencyMs);
    double total = 0;
    for (int r = 0; r < repeats; ++r) {
        editor.logMemo->clear();
        QElapsedTimer clock;
        clock.start();
        editor.readPowerLog();
        total += static_cast<double>(clock.nsecsElapsed()) / 1e9;
        if (editor.logMemo->toPlainText() != expected)
            return -1;
    }
    return total / repeats;
}

} // namespace

int main(int argc, char** argv)
{
    const int latencyMs = argc > 1 ? std::atoi(argv[1]) : 2;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    if (latencyMs < 0)
        return fail("latency must not be negative");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    if (!dir.isValid())
        return fail("no temporary folder");
    platform::AppPaths::OverrideExe(dir.path(), QStringLiteral("ZRT_WIFI"));
    const QString code = QString::number(QRandomGenerator::system()->generate64(), 36);
    {
        QFile ini(QDir(dir.path()).filePath(QStringLiteral("ZRT_WIFI.INI")));
        if (!ini.open(QIODevice::WriteOnly))
            return fail("cannot write the settings");
        ini.write(QStringLiteral("[Main]\nNName=Bench\nCheck=0\n[Access]\nServiceAccessCode=%1\n")
                      .arg(code)
                      .toUtf8());
    }
    platform::ScriptedDialogs dialogs;
    dialogs.answerInput(code);

    sim::RecorderImageBuilder::Options options;
    options.fullPowerLog = true;
    const records::TRecorderImage image = sim::RecorderImageBuilder::build(3, options);
    sim::ZrtDevice device(image);

    zrt::ProgramWindows program;
    zrt::MainWindow& form = program.mainWindow();
    form.show();
    form.addressEdit->setText(QStringLiteral("127.0.0.1"));
    form.portSpin->setValue(device.port());
    form.connectOrDisconnect();
    if (!form.compatible() || !form.tcpClient->Connected())
        return fail("the simulated device did not connect");
    zrt::ParameterEditor& editor = program.parameterEditor();
    editor.show();

    const QByteArray log(reinterpret_cast<const char*>(image.data()) + records::kPowerLogOffset,
                         zrt::kPowerLogBlocks * 256);
    const QString expected = zrt::PowerLogLines(log).join(QLatin1Char('\n'));
    const double perBlockMs = zrt::kLogBlockPauseMs;
    const double floorAt = zrt::kPowerLogBlocks * (latencyMs + perBlockMs) / 1000.0;
    const double floorZero = zrt::kPowerLogBlocks * perBlockMs / 1000.0;

    const double at = measure(editor, device, latencyMs, repeats, expected);
    const double zero = measure(editor, device, 0, repeats, expected);
    if (at < 0 || zero < 0 || !dialogs.messages().isEmpty())
        return fail("the power log was not listed whole");

    std::printf("blocks %d\n", zrt::kPowerLogBlocks);
    std::printf("latency_ms %d\n", latencyMs);
    std::printf("time_s %.4f\n", at);
    std::printf("floor_s %.4f\n", floorAt);
    std::printf("ratio_at_latency %.3f\n", at / floorAt);
    std::printf("time_no_latency_s %.4f\n", zero);
    std::printf("floor_no_latency_s %.4f\n", floorZero);
    std::printf("ratio_no_latency %.3f\n", zero / floorZero);
    std::printf("ratio %.3f\n", std::max(at / floorAt, zero / floorZero));
    return 0;
}
