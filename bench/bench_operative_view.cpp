// The operative-data viewer on the longest cycle the ring can hold (39,600 samples): finding and decoding
// the cycle and drawing its whole-cycle page; then, paged by 20 seconds, turning to the next page and
// drawing it; offscreen.
// Last line: "ms <median milliseconds>" of the whole-cycle page.
#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "nrv/OperativeViewer.h"
#include "nrv/RadioGroup.h"
#include "records/RecordBytes.h"
#include "testsupport/ScriptedDialogs.h"

namespace
{

records::TRecorderImage LongestCycle(const records::TCycleStamp& stamp)
{
    using namespace records;
    TRecorderImage image;
    std::vector<std::uint8_t> ring(kOperativeRingSize, 0);
    for (std::size_t k = 0; 8 + 12 * k + 12 <= ring.size(); ++k) {
        TOperSample s{};
        s.Load = static_cast<std::uint16_t>(1000 + (k * 37) % 900);
        s.Capacity = 2500;
        s.Radius = static_cast<std::uint16_t>(800 + k % 400);
        s.Relays = static_cast<std::uint8_t>((k / 50) % 2 ? kOperRelay1 | kOperSound : 0);
        s.Inputs = static_cast<std::uint8_t>((k / 70) % 2 ? kOperInput1 : 0);
        WriteRecord(ring.data() + 8 + 12 * k, s);
    }
    ring[0] = kOperCycleMarker;
    WriteRecord(ring.data() + 1, stamp);
    image.writeOper(0, ring.data(), ring.size());
    // The write position lies behind the cycle: the backward walk crosses the whole ring.
    TCounterBlock counters = image.counterBlock();
    counters.OperPage = 899;
    counters.OperOffset = 527;
    image.setCounterBlock(counters);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    platform::ScriptedDialogs dialogs;
    dialogs.setFailureHandler(
        [](const QString& text) { std::fprintf(stderr, "unexpected dialog: %s\n", qPrintable(text)); });
    records::TCycleStamp stamp{};
    stamp.Number = 1;
    stamp.Time = records::TRPTime{30, 10, 5, 6, 22};
    const records::TRecorderImage image = LongestCycle(stamp);

    constexpr int kRuns = 11;
    std::vector<double> whole, paged;
    int points = 0;
    for (int run = 0; run < kRuns; ++run) {
        nrv::OperativeViewer viewer(image, stamp, QStringLiteral("1"));
        viewer.resize(1000, 620);
        viewer.show(); // finds, decodes and fills on its first showing
        QElapsedTimer timer;
        timer.start();
        viewer.showCycle();
        const double filled = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        viewer.grab(); // draws the chart
        const double w = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        viewer.pageSizeGroup->setItemIndex(0);
        timer.restart();
        viewer.nextPage();
        viewer.grab(); // draws the chart
        const double p = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        whole.push_back(w);
        paged.push_back(p);
        points = viewer.cycle().pointCount();
        QElapsedTimer decodeTimer;
        decodeTimer.start();
        const auto marker = nrv::FindOperativeCycle(image, stamp);
        const nrv::OperativeCycle decoded = nrv::DecodeOperativeCycle(image, marker.value_or(0));
        const double decode = static_cast<double>(decodeTimer.nsecsElapsed()) / 1e6;
        std::printf("run %2d: find and decode %.2f ms, filled %.2f ms, ", run + 1, decode, filled);
        std::printf("whole cycle %.2f ms (%d samples, %lld points drawn for the load), 20-second page %.2f ms\n",
                    w, points, static_cast<long long>(viewer.drawnPoints(0).size()), p);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("20-second page %.2f ms (median)\n", median(paged));
    std::printf("ms %.2f\n", median(whole));
    return points == 39600 ? 0 : 1;
}
