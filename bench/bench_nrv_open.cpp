// Opening a full recorder data file in the viewer: both rings full, every operative page used. Each run
// reads the file and runs the whole decoding chain into the main window's pages (the hex view included),
// offscreen.
// Last line: "ms <median milliseconds>".
#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "ViewerBench.h"
#include "nrv/DataFiles.h"
#include "nrv/ModesPage.h"
#include "nrv/OperativePage.h"
#include "nrv/RecordLists.h"

// The whole load is timed first and gives the last line. Separate passes then time single steps on
// the image left loaded, so their medians show proportions and need not add up to the total.
int main(int argc, char** argv)
{
    bench::ViewerBench bench(argc, argv);
    // Without the data file no windows were made, and viewer() would dereference an empty
    // optional.
    if (!bench.ready())
        return 1;
    nrv::ViewerWindow& window = bench.viewer();
    const QString path = bench.dataFile;

    constexpr int kRuns = 15;
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        window.loadDataFile(path);
        // The time is taken before the row counts are read and printed, so neither is part of it.
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        times.push_back(ms);
        std::printf("run %2d: %.2f ms (%d cycles, %d trips listed)\n", run + 1, ms,
                    window.operativePage->workCycleList->model()->rowCount(),
                    window.operativePage->limiterTripList->model()->rowCount());
        // Events the load left queued are handled here, outside the timing, so they do not burden
        // the next run.
        QApplication::processEvents();
    }

    // Where the time goes: each step of the chain again on the loaded image.
    const auto median = &bench::ViewerBench::Median;
    // Median() takes its vector by value, so these stay in run order.
    std::vector<double> read, ident, modes, classify, lists;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        // The file is read into a local image; the window keeps its own document, on which the
        // following steps work.
        records::TRecorderImage image;
        QString error;
        nrv::ReadDataFile(path, image, error);
        read.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        // Restarting after the push keeps the bookkeeping of one step out of the next step's time.
        timer.restart();
        window.showIdentification();
        ident.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        window.modesPage->showCraneCapacity();
        modes.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        window.classifyCrane();
        classify.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        window.showSummaryAndRecords();
        lists.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::vector<double> grid;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        window.fillImageGrid(0, window.document().image.data(), records::TRecorderImage::size());
        grid.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::vector<double> rows;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        // One index serves both rings, so its cost is counted once per run. The row lists are
        // destroyed at the end of the pass, after the time has been taken.
        const nrv::OperativeMarkIndex marks(window.document().image);
        const auto cycles =
            nrv::BuildRingRows(window.document().image, records::CycleRing::WorkCycles, marks);
        const auto trips =
            nrv::BuildRingRows(window.document().image, records::CycleRing::LimiterTrips, marks);
        rows.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("mark index and row texts of both rings %.2f ms\n", median(rows));
    std::printf("data file read %.2f ms, identification %.2f ms, mode page %.2f ms, classification %.2f ms, "
                "summary and lists %.2f ms, hex view %.2f ms\n",
                median(read), median(ident), median(modes), median(classify), median(lists), median(grid));
    // Sorted in place, so the ends are the minimum and maximum, and index 15 / 2 = 7 is the eighth
    // of 15 values, the exact median.
    std::sort(times.begin(), times.end());
    std::printf("min %.2f max %.2f\n", times.front(), times.back());
    std::printf("ms %.2f\n", times[times.size() / 2]);
    // The results of the single loads are not checked; the exit code depends on whether the window
    // holds a loaded document at the end.
    return window.document().loaded ? 0 : 1;
}
