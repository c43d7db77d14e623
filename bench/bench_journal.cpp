// Writing the journal with the largest table it can have: 2,909 blank cycle rows, after the
// identification sections of a full recorder image read through the writers' source. Each run also
// encodes the document as its file holds it. Last line: "ms <median>".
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

    constexpr int kWarmUp = 3; // first runs grow the allocator's pools; not counted
    constexpr int kRuns = 21;
    std::vector<double> times;
    qsizetype lineCount = 0, bytes = 0;
    for (int run = -kWarmUp; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        const nrv::ViewerReportSource source(viewer, viewer.protocolCommands->period);
        reports::Lines lines;
        reports::WriteJournal(source, lines, QStringLiteral("ЖУРНАЛ"), reports::kMaxJournalRows);
        const QByteArray file = reports::EncodeDocument(lines);
        if (run >= 0)
            times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        lineCount = lines.size();
        bytes = file.size();
    }
    std::sort(times.begin(), times.end());
    std::printf("journal, %lld lines, %lld bytes: min %.2f ms, max %.2f ms\n", static_cast<long long>(lineCount),
                static_cast<long long>(bytes), times.front(), times.back());
    std::printf("ms %.2f\n", times[times.size() / 2]);
    return 0;
}
