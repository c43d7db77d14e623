// Writing protocols No. 1 and No. 2 of a full recorder image: both rings full, every cycle and trip row
// listed (the row limit is the whole cycle ring). Each run reads the viewer's controls through the
// writers' source and encodes the document as its file holds it. Last line: "ms <the slower median>".
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "ViewerBench.h"
#include "nrv/ProtocolCommands.h"
#include "nrv/ViewerReportSource.h"
#include "reports/Documents.h"

int main(int argc, char** argv)
{
    bench::ViewerBench bench(argc, argv);
    if (!bench.ready() || !bench.loadDataFile())
        return 1;
    nrv::ViewerWindow& viewer = bench.viewer();
    const auto median = &bench::ViewerBench::Median;

    struct Document {
        const char* name;
        void (*write)(const reports::ReportSource&, reports::Lines&, const QString&, int);
    } documents[] = {{"protocol 1", &reports::WriteProtocol1}, {"protocol 2", &reports::WriteProtocol2}};
    constexpr int kWarmUp = 3; // first runs grow the allocator's pools; not counted
    constexpr int kRuns = 21;
    double slowest = 0;
    for (const Document& d : documents) {
        std::vector<double> times;
        qsizetype lineCount = 0, bytes = 0;
        for (int run = -kWarmUp; run < kRuns; ++run) {
            QElapsedTimer timer;
            timer.start();
            const nrv::ViewerReportSource source(viewer, viewer.protocolCommands->period);
            reports::Lines lines;
            d.write(source, lines, QStringLiteral("ПРОТОКОЛ"), 2909);
            const QByteArray file = reports::EncodeDocument(lines);
            if (run >= 0)
                times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            lineCount = lines.size();
            bytes = file.size();
        }
        const double m = median(times);
        std::sort(times.begin(), times.end());
        std::printf("%s: %lld lines, %lld bytes; median %.2f ms, min %.2f, max %.2f\n", d.name,
                    static_cast<long long>(lineCount), static_cast<long long>(bytes), m, times.front(),
                    times.back());
        slowest = std::max(slowest, m);
    }
    std::printf("ms %.2f\n", slowest);
    return 0;
}
