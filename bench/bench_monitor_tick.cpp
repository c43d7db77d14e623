// One display tick of ZRT_WIFI's monitoring window at its starting size with the chart on and 10,000
// points in each of the four series: decoding the status, the lists and value rows, the chart update and
// the repaint of what changed (the whole chart among it), without the device read. The status moves as a working crane's between ticks.
// Argument: the number of timed ticks (default 300). Last line: "ms <mean processor time per tick>" (the
// wall time is printed above it; on a busy machine it also counts the time other programs ran).

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sim/CraneMotion.h"
#include "windows/DeviceStatus.h"
#include "windows/MonitoringWindow.h"
#include "windows/SensorTrendChart.h"
#include "zrt_wifi/WindowProfiles.h"

namespace
{

constexpr double kTickSeconds = 0.305;

// Processor time of this thread, ms: what the tick costs the user-interface thread, whatever else the
// machine runs at the time.
double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Figures {
    double mean = 0;
    double median = 0;
    double p95 = 0;
    double max = 0;
};

Figures figures(std::vector<double> v)
{
    Figures f;
    std::sort(v.begin(), v.end());
    for (double x : v)
        f.mean += x;
    f.mean /= static_cast<double>(v.size());
    f.median = v[v.size() / 2];
    f.p95 = v[v.size() * 95 / 100];
    f.max = v.back();
    return f;
}

void loadStatus(windows::DeviceStatus& deviceStatus, double seconds)
{
    const QByteArray status = sim::CraneStatusAt(seconds);
    deviceStatus.store(status);
    // A right check byte, so every tick draws.
    std::uint8_t crc = 0xFF;
    for (char c : status) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int b = 0; b < 8; ++b)
            crc = static_cast<std::uint8_t>(crc & 0x80 ? (crc << 1) ^ 0x31 : crc << 1);
    }
    deviceStatus.setByte(63, crc);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int ticks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;

    windows::DeviceStatus deviceStatus;
    windows::MonitoringWindow window(zrt::liveMonitoringProfile(), deviceStatus, nullptr);
    window.show();
    QApplication::processEvents();

    // The display counter reaches 10,000 with the chart off; the chart then gets the same 10,000 labels.
    double t = 0;
    for (int i = 0; i < windows::SensorTrendChart::kMaxPoints; ++i) {
        loadStatus(deviceStatus, t);
        window.onDisplayTick();
        std::array<std::uint16_t, 4> codes{};
        for (int k = 0; k < 4; ++k)
            codes[k] =
                static_cast<std::uint16_t>(deviceStatus.at(7 + 2 * k) | deviceStatus.at(8 + 2 * k) << 8);
        window.chart->addPoints(window.displayCounter(), codes, i % 997 == 0);
        t += kTickSeconds;
    }
    window.chartSwitch->setChecked(true);
    window.chart->refresh();
    window.repaint();

    std::vector<double> ms;
    std::vector<double> cpu;
    ms.reserve(static_cast<std::size_t>(ticks));
    cpu.reserve(static_cast<std::size_t>(ticks));
    QElapsedTimer clock;
    for (int i = 0; i < ticks; ++i) {
        loadStatus(deviceStatus, t);
        t += kTickSeconds;
        const double cpuStart = threadMs();
        clock.start();
        window.onDisplayTick();
        // What the tick made dirty is painted, the chart whole.
        QApplication::processEvents();
        window.chart->viewport()->repaint();
        ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        cpu.push_back(threadMs() - cpuStart);
    }
    if (window.chart->pointCount() != windows::SensorTrendChart::kMaxPoints) {
        std::fprintf(stderr, "bench_monitor_tick: the chart holds %d points\n", window.chart->pointCount());
        return 1;
    }
    const Figures wall = figures(ms);
    const Figures work = figures(cpu);
    std::printf("ticks %d, points per series %d, window %dx%d, plot columns %d\n", ticks, window.chart->pointCount(),
                window.width(), window.height(), static_cast<int>(window.chart->chart()->plotArea().width()));
    std::printf("drawn points per series %lld\n", static_cast<long long>(window.chart->drawnPoints(0).size()));
    std::printf("wall time: mean %.2f ms, median %.2f ms, 95th percentile %.2f ms, max %.2f ms\n", wall.mean,
                wall.median, wall.p95, wall.max);
    std::printf("thread processor time: mean %.2f ms, median %.2f ms, 95th percentile %.2f ms, max %.2f ms\n",
                work.mean, work.median, work.p95, work.max);
    std::printf("ms %.2f\n", work.mean);
    return 0;
}
