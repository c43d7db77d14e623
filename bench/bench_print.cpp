// Printing protocol No. 1 of a full recorder image (both rings full, every cycle and trip row listed)
// to a PDF on A4: the document is read from its report file and laid out and drawn as a printer gets
// it. With an argument, the last run's PDF is kept under that name to be looked at.
// Last line: "ms <median of the runs>".
#include <QElapsedTimer>
#include <QPrinter>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "ViewerBench.h"
#include "nrv/ProtocolCommands.h"
#include "nrv/ViewerReportSource.h"
#include "platform/Printing.h"
#include "reports/Documents.h"

namespace
{

// Processor time of the whole process, in milliseconds: what the print costs on a machine of its own,
// however busy this one is.
double ProcessorMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    bench::ViewerBench bench(argc, argv);
    if (!bench.ready() || !bench.loadDataFile())
        return 1;
    nrv::ViewerWindow& viewer = bench.viewer();
    const QTemporaryDir scratch;
    const QString report = scratch.filePath(QStringLiteral("$temp$.html"));
    {
        const nrv::ViewerReportSource source(viewer, viewer.protocolCommands->period);
        reports::Lines lines;
        reports::WriteProtocol1(source, lines, QStringLiteral("ПРОТОКОЛ №1"), 2909);
        QString error;
        if (!nrv::ProtocolCommands::writeReport(report, lines, error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    const QString pdf =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : scratch.filePath(QStringLiteral("p1.pdf"));

    constexpr int kWarmUp = 1;
    constexpr int kRuns = 5;
    std::vector<double> times, processor;
    int pages = 0;
    for (int run = -kWarmUp; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        const double processorStart = ProcessorMs();
        const QString html = platform::ReadHtmlFile(report);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        platform::SetDocumentPage(printer);
        // Where the time goes: read, parsed (15 %), fitted to the page (25 %), laid out (50 %).
        std::vector<double> steps;
        platform::DocumentPrintLayout layout(html, printer, [&](int percent) {
            if (percent <= 50)
                steps.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        });
        const double laidOut = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        if (!layout.print()) {
            std::fprintf(stderr, "the printer could not be used\n");
            return 1;
        }
        const double total = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        pages = layout.pageCount();
        const double used = ProcessorMs() - processorStart;
        if (run >= 0) {
            times.push_back(total);
            processor.push_back(used);
            std::printf("run %d: read %.0f ms, parsed %.0f, fitted %.0f, laid out %.0f, printed %.0f "
                        "(processor %.0f ms)\n",
                        run, steps.empty() ? 0.0 : steps.front(), steps.size() > 1 ? steps[1] : 0.0,
                        steps.size() > 2 ? steps[2] : 0.0, laidOut, total, used);
        }
    }
    const double m = bench::ViewerBench::Median(times);
    std::sort(times.begin(), times.end());
    std::printf("protocol 1: %d pages; median %.0f ms, min %.0f, max %.0f\n", pages, m, times.front(),
                times.back());
    std::printf("ms %.0f\n", m);
    return 0;
}
