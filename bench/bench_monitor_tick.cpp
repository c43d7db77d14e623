// One display tick of ZRT_WIFI's monitoring window at its starting size with the chart on and 10,000
// points in each of the four series: decoding the status, the lists and value rows, the chart update and
// the repaint of what changed (the whole chart among it), without the device read. The status moves as a working crane's between ticks.
// Argument: the number of timed ticks (default 300). Last line: "ms <mean per tick>".

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sim/CraneMotion.h"
#include "windows/MonitoringWindow.h"
#include "windows/SensorTrendChart.h"
#include "zrt_wifi/LiveStatusViews.h"

namespace
{

constexpr double kTickSeconds = 0.305;

void loadStatus(windows::MonitoringWindow& window, double seconds)
{
    const QByteArray status = sim::CraneStatusAt(seconds);
    std::memcpy(window.statusBuffer.data(), status.constData(), static_cast<std::size_t>(status.size()));
    // A right check byte, so every tick draws.
    std::uint8_t crc = 0xFF;
    for (char c : status) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int b = 0; b < 8; ++b)
            crc = static_cast<std::uint8_t>(crc & 0x80 ? (crc << 1) ^ 0x31 : crc << 1);
    }
    window.statusBuffer[63] = crc;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int ticks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;

    windows::MonitoringWindow window(zrt::liveMonitoringProfile());
    window.show();
    QApplication::processEvents();

    // The display counter reaches 10,000 with the chart off; the chart then gets the same 10,000 labels.
    double t = 0;
    for (int i = 0; i < windows::SensorTrendChart::kMaxPoints; ++i) {
        loadStatus(window, t);
        window.onDisplayTick();
        std::array<std::uint16_t, 4> codes{};
        for (int k = 0; k < 4; ++k)
            codes[k] = static_cast<std::uint16_t>(window.statusBuffer[7 + 2 * k] | window.statusBuffer[8 + 2 * k] << 8);
        window.chart->addPoints(window.displayCounter(), codes, i % 997 == 0);
        t += kTickSeconds;
    }
    window.chartSwitch->setChecked(true);
    window.chart->refresh();
    window.repaint();

    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(ticks));
    QElapsedTimer clock;
    for (int i = 0; i < ticks; ++i) {
        loadStatus(window, t);
        t += kTickSeconds;
        clock.start();
        window.onDisplayTick();
        // What the tick made dirty is painted, the chart whole.
        QApplication::processEvents();
        window.chart->viewport()->repaint();
        ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    if (window.chart->pointCount() != windows::SensorTrendChart::kMaxPoints) {
        std::fprintf(stderr, "bench_monitor_tick: the chart holds %d points\n", window.chart->pointCount());
        return 1;
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    const double mean = sum / static_cast<double>(ms.size());
    std::printf("ticks %d, points per series %d, window %dx%d, plot columns %d\n", ticks, window.chart->pointCount(),
                window.width(), window.height(), static_cast<int>(window.chart->chart()->plotArea().width()));
    std::printf("drawn points per series %lld\n", static_cast<long long>(window.chart->drawnPoints(0).size()));
    std::printf("median %.2f ms, 95th percentile %.2f ms, max %.2f ms\n", sorted[sorted.size() / 2],
                sorted[sorted.size() * 95 / 100], sorted.back());
    std::printf("ms %.2f\n", mean);
    return 0;
}
