// Opening a full recorder data file in the viewer: both rings full, every operative page used. Each run
// reads the file and runs the whole decoding chain into the main window's pages (the hex view included),
// offscreen.
// Last line: "ms <median milliseconds>".
#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "nrv/DataFiles.h"
#include "nrv/ProgramWindows.h"
#include "nrv/ViewerWindow.h"
#include "platform/AppPaths.h"
#include "platform/FileTypes.h"
#include "sim/RecorderImageBuilder.h"
#include "testsupport/ScriptedDialogs.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("share")).toLocal8Bit());
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    platform::AppPaths::OverrideExe(dir.path(), QStringLiteral("NRV"));
    platform::SetCacheRefresher([](const QString&, const QStringList&) {});
    platform::ScriptedDialogs dialogs;
    dialogs.setFailureHandler(
        [](const QString& text) { std::fprintf(stderr, "unexpected dialog: %s\n", qPrintable(text)); });

    const QString path = dir.filePath(QStringLiteral("full.nrv2"));
    QString error;
    if (!nrv::WriteDataFile(path, sim::RecorderImageBuilder::build(1, sim::RecorderImageBuilder::full()),
                            error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    nrv::ResetProgramState();
    nrv::ProgramWindows windows{QStringList()};
    nrv::ViewerWindow& window = windows.viewer();
    window.show();
    QApplication::processEvents();

    constexpr int kRuns = 15;
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        window.loadDataFile(path);
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        times.push_back(ms);
        std::printf("run %2d: %.2f ms (%d cycles, %d trips listed)\n", run + 1, ms,
                    window.workCycleList->topLevelItemCount(), window.limiterTripList->topLevelItemCount());
        QApplication::processEvents();
    }

    // Where the time goes: each step of the chain again on the loaded image.
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::vector<double> ident, classify, lists;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        window.showIdentification();
        ident.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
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
        window.fillImageGrid(0, window.image.data(), records::TRecorderImage::size());
        grid.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::vector<double> rows;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        const nrv::OperativeMarkIndex marks(window.image);
        const auto cycles = nrv::BuildRingRows(window.image, records::CycleRing::WorkCycles, marks);
        const auto trips = nrv::BuildRingRows(window.image, records::CycleRing::LimiterTrips, marks);
        rows.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("mark index and row texts of both rings %.2f ms\n", median(rows));
    std::printf("identification %.2f ms, classification %.2f ms, summary and lists %.2f ms, hex view %.2f ms\n",
                median(ident), median(classify), median(lists), median(grid));
    std::sort(times.begin(), times.end());
    std::printf("min %.2f max %.2f\n", times.front(), times.back());
    std::printf("ms %.2f\n", times[times.size() / 2]);
    return nrv::ImageLoaded ? 0 : 1;
}
